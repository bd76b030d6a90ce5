#pragma once
#include "UArchiveHeader.h"

#include <QString>
#include <functional>

// The process-wide control-panel archive (".cpz"): the panel file, the
// design file and the images of a panel set, each compressed on its own
// behind a header that lists them by name. A save registers files while the
// panel file is written and packs them afterwards; an open unpacks them into
// a folder of their own, where the readers find them.
class UArchive
{
public:
    // The one archive; it lives until the process ends.
    static UArchive *instance();

    void setFileName(const QString &panelPath);
    QString fileName() const { return m_fileName; }
    // The panel file that belongs to the archive name: x.cpz gives x.cpf.
    QString panelFileName() const;

    // Registers a file to pack and answers the text to store for it: the
    // path itself, or, when another file of the same base name is already
    // listed, the path renamed to the unique name it is packed under.
    QString addFile(const QString &path, const QString &subFolder);
    QString findPath(const QString &text) const;
    bool resolvePath(QString &path) const;
    int count() const { return m_header.records().size(); }
    QString nameAt(int i) const;
    const UArchiveHeader &header() const { return m_header; }

    // Writes the archive through a save file, committed only when every
    // write succeeded and the panel file's data is there; otherwise false
    // and the previous archive stays as it was.
    bool save();
    bool removePanelFile();

    static bool isArchive(const QString &path);
    // Unpacks the archive; false with a reason when it is no archive or is
    // refused, the records then empty.
    bool open(const QString &path, QString *error = nullptr);
    void clear();
    // Forgets the archive as ending with its document did: records, name and
    // the extraction folder's lock; the object itself stays.
    void close();
    QString errorString() const { return m_errorString; }

    // Asked just before a written archive replaces the old one; answering
    // false abandons the save as if the process had ended there.
    static void setCommitGate(std::function<bool()> gate);

private:
    UArchive() = default;
    ~UArchive();
    Q_DISABLE_COPY_MOVE(UArchive)

    QString m_fileName;
    UArchiveHeader m_header;
    QString m_errorString;
};
