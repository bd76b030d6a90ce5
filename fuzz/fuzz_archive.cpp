// Feeds bytes to the control-panel archive reader as a file would: the header
// is read and checked, then every record's blob is inflated in memory. The
// reader refuses entries that would leave the extraction folder before any
// file is written, so nothing here touches the disk.

#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    UArchiveHeader header;
    QString error;
    if (!header.readHeader(&device, &error))
        return 0;
    for (UArchiveHeaderRecord *record : header.records()) {
        if (!device.seek(record->offset()))
            continue;
        const QByteArray blob = device.read(record->size());
        QByteArray content;
        UArchiveHeaderRecord::inflate(blob, &content, &error);
    }
    return 0;
}
