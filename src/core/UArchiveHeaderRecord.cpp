/*
 * Turns one file into a compressed blob of an archive and back, holding the blob to the length it
 * claims. When packing, writeData() must run before writeHeader(), as it finds the offset and size
 * that the header entry stores. When unpacking, name, place and target path are set first, then
 * extract() seeks to the blob and streams it to disk. inflateStream() is the decoder behind both
 * extract() and the in-memory inflate(). m_path is therefore the source in one direction and the
 * target in the other.
 */
#include "UArchiveHeaderRecord.h"
#include "CoreLogging.h"
#include "UArchiveHeader.h"

#include <QBuffer>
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
    // The characters are little-endian while the numbers around them are big-endian: "/a" is
    // written as 00 00 00 02, 2F 00 61 00, then offset and size, 16 bytes in all. readHeader()
    // expects just this mix.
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
    // qCompress() puts the uncompressed length, four big-endian bytes, before the zlib stream. An
    // empty file thus still gives a blob of 4 bytes, while a size of 0 marks a source that could
    // not be read.
    const QByteArray blob = qCompress(content);
    if (device->write(blob) != blob.size())
        return false;
    m_size = quint32(device->pos() - m_offset);
    return true;
}

bool UArchiveHeaderRecord::inflate(const QByteArray &blob, QByteArray *out, QString *error)
{
    out->resize(0); // keeps what was allocated
    QBuffer device;
    device.setData(blob);
    device.open(QIODevice::ReadOnly);
    const bool done = inflateStream(
        &device, blob.size(),
        [out](const char *data, qint64 length, QString *) {
            out->append(data, length);
            return true;
        },
        error);
    if (!done)
        out->clear();
    return done;
}

// The device must already stand at the blob. The sink gets the data in pieces before the whole is
// known to be good, so on false the caller has to discard what it took: inflate() clears its
// output, extract() removes its file. A sink that refuses a piece sets the error itself.
bool UArchiveHeaderRecord::inflateStream(QIODevice *device, qint64 size, const Sink &sink,
                                         QString *error)
{
    if (size == 0)
        return true; // a record whose source could not be read
    char prefix[4];
    if (size < 4 || device->read(prefix, 4) != 4) {
        *error = QStringLiteral("the data is cut short");
        return false;
    }
    const quint32 expected = qFromBigEndian<quint32>(prefix);
    if (expected > MaxUncompressed) {
        *error = QStringLiteral("it claims %1 bytes, more than an archive may hold").arg(expected);
        return false;
    }
    // Nothing to hand on; going further would mean an output buffer of no bytes, in which zlib can
    // make no progress.
    if (expected == 0)
        return true;
    // The zeroed structure selects zlib's default allocators, and its avail_in of 0 makes the loop
    // read input first.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        *error = QStringLiteral("the decompressor could not start");
        return false;
    }
    qint64 unread = size - 4;
    // Two buffers of at most a chunk whatever the claim: a lying length
    // costs only the bytes the stream really holds.
    const qint64 inputSize = qMin(unread, ChunkSize);
    const qint64 outputSize = qMin(qint64(expected), ChunkSize);
    QByteArray input(inputSize, Qt::Uninitialized);
    QByteArray output(outputSize, Qt::Uninitialized);
    quint64 produced = 0;
    QString why;
    bool stopped = false; // the reason is already given
    int result = Z_OK;
    for (;;) {
        if (stream.avail_in == 0 && unread > 0) {
            // Refilled once the last chunk is used up, and never past the blob's own size, so
            // bytes of the next record do not get in.
            const qint64 got = device->read(input.data(), qMin(unread, inputSize));
            if (got <= 0) {
                *error = QStringLiteral("its data is cut short");
                stopped = true;
                break;
            }
            unread -= got;
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(got);
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        stream.avail_out = uInt(outputSize);
        // The :: is needed, as the member inflate() hides zlib's function.
        result = ::inflate(&stream, Z_NO_FLUSH);
        const qint64 have = outputSize - qint64(stream.avail_out);
        if (have > 0) {
            // Checked before it is handed on: nothing beyond the claim is written.
            if (produced + quint64(have) > expected) {
                // With a claim of 10 and a stream of 12, the output buffer holds 10: the first
                // round hands on 10 bytes, the second yields 2 more and stops here before the sink
                // sees them.
                why = QStringLiteral("it holds more than the %1 bytes it claims").arg(expected);
                break;
            }
            if (!sink(output.constData(), have, error)) {
                stopped = true;
                break;
            }
            produced += quint64(have);
        }
        if (result == Z_STREAM_END)
            break;
        // No progress with every input byte given: the stream ends early.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && unread == 0) {
            why =
                QStringLiteral("it holds %1 of the %2 bytes it claims").arg(produced).arg(expected);
            break;
        }
        if (result != Z_OK) {
            why = QStringLiteral("it is damaged after %1 of the %2 bytes it claims")
                      .arg(produced)
                      .arg(expected);
            break;
        }
    }
    // The loop is left by break alone, so that zlib's state is freed here on failure too.
    inflateEnd(&stream);
    if (stopped)
        return false;
    // A stream may end properly and still be short, such as 8 bytes for a claim of 10.
    if (why.isEmpty() && produced != expected)
        why = QStringLiteral("it holds %1 of the %2 bytes it claims").arg(produced).arg(expected);
    if (!why.isEmpty()) {
        *error = QStringLiteral("the data does not uncompress to its stated length: ") + why;
        return false;
    }
    return true;
}

QString UArchiveHeaderRecord::safeRelativeName(const QString &name)
{
    // "/image/logo.png" gives "image/logo.png"; "image/x", "/a//b" and "/../x" give an empty text,
    // on which readHeader() refuses the archive. Backslash and colon are refused on every
    // platform, since Windows reads them as separator and drive mark.
    if (!name.startsWith(QLatin1Char('/')))
        return QString();
    const QString rest = name.mid(1);
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.endsWith(QLatin1Char('/'))
        || rest.contains(QLatin1Char('\\')) || rest.contains(QLatin1Char(':'))
        || rest.contains(QChar(0)))
        return QString();
    const QStringList parts = rest.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Whole parts are compared, so a name such as "a..b" passes.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return rest;
}

bool UArchiveHeaderRecord::extract(QIODevice *archive, QString *error)
{
    if (!archive->seek(m_offset)) {
        *error = QStringLiteral("its data cannot be reached");
        return false;
    }
    // The folder is fresh and goes whole when any record fails, so a plain
    // write serves; a save file would sync every copy to disk.
    QFile target(m_path);
    // Opening creates the file before any decoding, so an empty record still leaves an empty file.
    // Without a buffer, a failed write shows in the sink's own count and not at a later flush.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = QStringLiteral("%1 cannot be written").arg(m_path);
        return false;
    }
    const bool done = inflateStream(
        archive, m_size,
        [this, &target](const char *data, qint64 length, QString *why) {
            if (target.write(data, length) == length)
                return true;
            *why = QStringLiteral("%1 cannot be written").arg(m_path);
            return false;
        },
        error);
    if (!done) {
        // What a lying record wrote before it was caught does not stay.
        target.remove();
        return false;
    }
    return true;
}
