#pragma once
#include <QList>
#include <QString>

// The process-wide control-panel archive. Only the file list that a save builds
// is kept here so far; packing and unpacking arrive with the archive format.
class UArchive
{
public:
    virtual ~UArchive();

    static UArchive *instance();

    void setFileName(const QString &panelPath);
    QString fileName() const { return m_fileName; }

    QString addFile(const QString &path, const QString &subFolder);
    QString findPath(const QString &text) const;
    int count() const { return m_records.size(); }
    QString nameAt(int i) const;

    bool save();
    bool removePanelFile();
    void clear();

private:
    UArchive() = default;
    static UArchive *s_pInstance;

    struct Record
    {
        QString path;
        QString name;
    };

    QString m_fileName;
    QList<Record> m_records;
};
