#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;
class UArchiveHeader;

// One file of a control-panel archive: where it comes from (saving) or goes
// to (reading), its name inside the archive and its blob's place.
class UArchiveHeaderRecord
{
public:
    // A blob never inflates beyond this, whatever its length prefix claims.
    static constexpr quint32 MaxUncompressed = 256u * 1024u * 1024u;
    static constexpr quint32 MaxNameLength = 1024;
    // Inflation passes through buffers of this size, whatever a blob claims.
    static constexpr qint64 ChunkSize = 64 * 1024;

    explicit UArchiveHeaderRecord(UArchiveHeader *header = nullptr);
    virtual ~UArchiveHeaderRecord();

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 offset() const { return m_offset; }
    quint32 size() const { return m_size; }
    quint32 nameLength() const { return m_nameLength; }
    void setPlace(quint32 offset, quint32 size)
    {
        m_offset = offset;
        m_size = size;
    }
    UArchiveHeader *header() const { return m_pHeader; }

    // Bytes this record takes in the header: length, name, offset, size.
    qint64 headerBytes() const { return 12 + 2 * qint64(m_name.size()); }
    // The local file the path names: a file URL becomes its local path.
    QString sourcePath() const;

    bool writeHeader(QIODevice *device);
    // Appends the compressed source at the device's position; false when the
    // device refused bytes. A source that cannot be read is written empty and
    // reported through sourceRead.
    bool writeData(QIODevice *device, bool *sourceRead = nullptr, qint64 *sourceBytes = nullptr);
    // Inflates the blob into the target path chunk by chunk; false with a
    // reason when the blob is damaged, holds other than its stated length or
    // the target cannot be written, the partly written target then removed.
    bool extract(QIODevice *archive, QString *error);

    // The bytes a blob holds once inflated, refusing a length prefix or a
    // stream beyond the bound; an empty array and false for a damaged blob.
    static bool inflate(const QByteArray &blob, QByteArray *out, QString *error);
    // Inflates size bytes of blob read from the device's position, handing
    // the content to the sink a chunk at a time and checking it against the
    // stated length as it goes. A sink answering false stops it; it sets the
    // reason itself.
    using Sink = std::function<bool(const char *data, qint64 length, QString *error)>;
    static bool inflateStream(QIODevice *device, qint64 size, const Sink &sink, QString *error);
    // The name's relative part when it stays inside the extraction folder;
    // empty for an absolute name, "..", a backslash, a colon or a NUL.
    static QString safeRelativeName(const QString &name);

private:
    QString m_path;
    QString m_name;
    quint32 m_offset = 0;
    quint32 m_size = 0;
    quint32 m_nameLength = 0;
    UArchiveHeader *m_pHeader = nullptr;
};
