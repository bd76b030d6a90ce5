#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QIODevice;
class QLockFile;
class UArchiveHeaderRecord;

// The list of files of a control-panel archive and the folder the last
// opened archive was unpacked into.
class UArchiveHeader
{
public:
    // All records of one archive together never unpack to more than this.
    static constexpr quint64 MaxTotalUncompressed = 1024ull * 1024u * 1024u;

    UArchiveHeader();
    virtual ~UArchiveHeader();
    UArchiveHeader(const UArchiveHeader &) = delete;
    UArchiveHeader &operator=(const UArchiveHeader &) = delete;

    const QList<UArchiveHeaderRecord *> &records() const { return m_records; }
    UArchiveHeaderRecord *append(const QString &path, const QString &name);
    void clear();
    // Drops the records and gives up the extraction folder's lock as the
    // destructor does; the files stay, unlocked, for a later open's clean-up.
    void close();

    QString extractFolder() const { return m_extractFolder; }
    // Offset of the first blob: 8 plus 12 + 2n per record.
    qint64 headerSize() const;

    bool writeHeader(QIODevice *device);
    // Reads and checks the whole header against the device's size before
    // anything is allocated or written: names, places, records whose blobs
    // overlap, and the lengths the blobs claim, each and together; false
    // with a reason naming the entry for a damaged or hostile archive, the
    // records then empty.
    bool readHeader(QIODevice *device, QString *error);
    // readHeader, then unpacks every record into a fresh folder of its own;
    // nothing stays on disk when any record fails.
    bool load(QIODevice *device, QString *error);

    // Makes a fresh extraction folder under the base folder (the setting
    // "Path/Archive", else the cache location, or the base's fallback below
    // the documents folder when the base takes none), locked by a lock file
    // beside it for as long as it is in use, and removes the previous one,
    // which this object made. In the cache, folders of earlier runs go too,
    // but only those whose lock no running builder holds.
    QString setupExtractFolder(QString *error);
    // Makes sure the folder exists and answers it; a folder that cannot be
    // made goes to the fallback below the user's documents folder, whose
    // failures are reported. Empty when neither can be made.
    QString makeFolder(const QString &folder, bool emptyFirst);
    QString makeFallbackFolder(const QString &folder, bool emptyFirst);
    static void reportError(const QString &message);

private:
    static QString prepareFolder(const QString &folder, bool emptyFirst, bool report);
    // A new folder of this application's own below the parent; empty when none can be made.
    static QString makeFreshFolder(const QString &parent);
    // makeFreshFolder, with the folder's lock taken and handed out.
    static QString makeLockedFolder(const QString &parent, std::unique_ptr<QLockFile> *lock);
    static QString lockPathOf(const QString &folder);
    // Removes the folders below the parent whose lock can be taken.
    void removeUnheldFolders(const QString &parent) const;
    // Removes this object's extraction folder, then gives up its lock.
    void releaseExtractFolder();

    QList<UArchiveHeaderRecord *> m_records;
    QString m_extractFolder;
    std::unique_ptr<QLockFile> m_pLock;
};
