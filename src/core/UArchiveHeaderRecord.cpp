#include "UArchiveHeaderRecord.h"
#include "CoreLogging.h"
#include "UArchiveHeader.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <QtEndian>

#include <zlib.h>

namespace {

bool writeBE32(QIODevice *device, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return device->write(bytes, 4) == 4;
}

} // namespace

UArchiveHeaderRecord::UArchiveHeaderRecord(UArchiveHeader *header)
    : m_pHeader(header)
{
}

UArchiveHeaderRecord::~UArchiveHeaderRecord() = default;

QString UArchiveHeaderRecord::sourcePath() const
{
    if (m_path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(m_path);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return m_path;
}

bool UArchiveHeaderRecord::writeHeader(QIODevice *device)
{
    m_nameLength = quint32(m_name.size());
    if (!writeBE32(device, m_nameLength))
        return false;
    QByteArray name(2 * m_name.size(), Qt::Uninitialized);
    for (int i = 0; i < m_name.size(); ++i)
        qToLittleEndian(m_name.at(i).unicode(), name.data() + 2 * i);
    return device->write(name) == name.size() && writeBE32(device, m_offset)
           && writeBE32(device, m_size);
}

bool UArchiveHeaderRecord::writeData(QIODevice *device, bool *sourceRead, qint64 *sourceBytes)
{
    m_offset = quint32(device->pos());
    QFile source(sourcePath());
    const bool read = source.open(QIODevice::ReadOnly);
    const QByteArray content = read ? source.readAll() : QByteArray();
    if (sourceRead)
        *sourceRead = read;
    if (sourceBytes)
        *sourceBytes = content.size();
    if (!read) {
        // Written as an empty record, as the format has always done.
        m_size = 0;
        return true;
    }
    const QByteArray blob = qCompress(content);
    if (device->write(blob) != blob.size())
        return false;
    m_size = quint32(device->pos() - m_offset);
    return true;
}

bool UArchiveHeaderRecord::inflate(const QByteArray &blob, QByteArray *out, QString *error)
{
    out->resize(0); // keeps what was allocated
    if (blob.isEmpty())
        return true; // a record whose source could not be read
    if (blob.size() < 4) {
        *error = QStringLiteral("the data is cut short");
        return false;
    }
    const quint32 expected = qFromBigEndian<quint32>(blob.constData());
    if (expected > MaxUncompressed) {
        *error = QStringLiteral("it claims %1 bytes, more than an archive may hold").arg(expected);
        return false;
    }
    if (expected == 0)
        return true;
    out->resize(expected);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        *error = QStringLiteral("the decompressor could not start");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(blob.constData() + 4));
    stream.avail_in = uInt(blob.size() - 4);
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(expected);
    // The output buffer is exactly the claimed length, so a stream that
    // would grow beyond it stops here instead of allocating more.
    const int result = ::inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expected) {
        *error = QStringLiteral("the data does not uncompress to its stated length");
        out->clear();
        return false;
    }
    return true;
}

QString UArchiveHeaderRecord::safeRelativeName(const QString &name)
{
    if (!name.startsWith(QLatin1Char('/')))
        return QString();
    const QString rest = name.mid(1);
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.endsWith(QLatin1Char('/'))
        || rest.contains(QLatin1Char('\\')) || rest.contains(QLatin1Char(':'))
        || rest.contains(QChar(0)))
        return QString();
    const QStringList parts = rest.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return rest;
}

bool UArchiveHeaderRecord::extract(QIODevice *archive, QString *error, QByteArray *blob,
                                   QByteArray *content)
{
    if (!archive->seek(m_offset)) {
        *error = QStringLiteral("its data cannot be reached");
        return false;
    }
    blob->resize(m_size);
    if (archive->read(blob->data(), m_size) != qint64(m_size)) {
        *error = QStringLiteral("its data is cut short");
        return false;
    }
    if (!inflate(*blob, content, error))
        return false;
    // The folder is fresh and goes whole when any record fails, so a plain
    // write serves; a save file would sync every copy to disk.
    QFile target(m_path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || target.write(*content) != content->size()) {
        *error = QStringLiteral("%1 cannot be written").arg(m_path);
        return false;
    }
    return true;
}
