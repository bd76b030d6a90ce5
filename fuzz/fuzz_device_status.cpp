// Feeds the dashboard's device objects a whole array refresh of reply lines
// and an amplifier status record parsed from JSON, with resets, offline
// answers and reboots on the way (DeviceStatusFeed.h says how the bytes are
// read and what must hold). Any broken promise aborts.

#include "support/DeviceStatusFeed.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    if (!DeviceStatusFeed::run(input, &why)) {
        std::fprintf(stderr, "device status: %s\n", qPrintable(why));
        std::abort();
    }
    Fuzz::flushDeletions();
    return 0;
}
