// Feeds reply documents to the amplifier status protocol at each step of a
// status read and of a standby cycle, with stream frames, drops and the
// protocol's timers between them; the posts never leave the process. The
// input's layout and the checks are AmplifierStatusDriver's.

#include "support/AmplifierStatusDriver.h"
#include "TransportFuzz.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TransportFuzz::application();
    const QString fault = AmplifierStatusDriver::run(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "amplifier status: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
