// Opens bytes as File > Open opens a control-panel archive: the header is
// read and checked, then every record is unpacked into a fresh folder of the
// cache, as the application does without the setting "Path/Archive". After
// each open the bytes that landed there are summed: zlib inflates at most
// about 1032 bytes per compressed byte, so more than that per input byte, or
// more than one archive may unpack to, means records were unpacked more than
// once or beyond what they claim, and stops the run. A refused open must
// leave nothing behind.

#include "FuzzSupport.h"
#include "UArchiveHeader.h"
#include "USettingsStores.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The extraction folders and their locks below the cache.
QFileInfoList archiveEntries(const QString &cache)
{
    return QDir(cache).entryInfoList({QStringLiteral("Archive-*")}, QDir::Dirs | QDir::Files
                                                                        | QDir::NoDotAndDotDot
                                                                        | QDir::Hidden);
}

qint64 bytesWritten(const QString &cache)
{
    qint64 total = 0;
    for (const QFileInfo &entry : archiveEntries(cache)) {
        if (!entry.isDir())
            continue;
        QDirIterator it(entry.filePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static const QString cache = [] {
        USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathArchive));
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }();

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    bool opened = false;
    {
        UArchiveHeader header;
        QString error;
        opened = header.load(&device, &error);
    }
    const qint64 written = bytesWritten(cache);
    const qint64 bound =
        qMin(qint64(UArchiveHeader::MaxTotalUncompressed), 1100 * qint64(size) + 64 * 1024);
    if (written > bound) {
        std::fprintf(stderr, "an archive of %zu bytes unpacked to %lld bytes (bound %lld)\n", size,
                     static_cast<long long>(written), static_cast<long long>(bound));
        std::abort();
    }
    if (!opened && !archiveEntries(cache).isEmpty()) {
        std::fprintf(stderr, "a refused archive left files in %s\n", qPrintable(cache));
        std::abort();
    }
    // The next input starts from an empty cache.
    for (const QFileInfo &entry : archiveEntries(cache)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    return 0;
}
