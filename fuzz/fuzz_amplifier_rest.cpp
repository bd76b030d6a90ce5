// Feeds an amplifier's HTTP reply bodies into the REST repository. The lists
// only grow, never past the highest channel a reply may name, the two gain
// lists keep one length, and a body the repository refuses leaves the model
// exactly as it was. The input is cut at 0xff into successive replies, so a
// later reply meets the state an earlier one left.

#include "QrmRestApiRepository.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {
bool sameModel(const QrmRestModel &a, const QrmRestModel &b)
{
    return a.channelGains.size() == b.channelGains.size()
           && a.channelGainPercents == b.channelGainPercents && a.channelMutes == b.channelMutes
           && a.inputMutes == b.inputMutes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    QrmRestApiRepository repository;
    int emitted = 0;
    QObject::connect(&repository, &QrmRestApiRepository::qrmRestPostSuccess,
                     [&emitted](const QrmRestModel &) { ++emitted; });
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &body : input.split('\xff')) {
        const QrmRestModel before = repository.model();
        const int emittedBefore = emitted;
        repository.handleReply(body);
        const QrmRestModel &after = repository.model();
        const int limit = QrmRestApiRepository::MaxChannel + 1;
        if (after.channelGains.size() != after.channelGainPercents.size()
            || after.channelGains.size() > limit || after.channelMutes.size() > limit
            || after.inputMutes.size() > limit)
            std::abort();
        if (after.channelGains.size() < before.channelGains.size()
            || after.channelMutes.size() < before.channelMutes.size()
            || after.inputMutes.size() < before.inputMutes.size())
            std::abort();
        if (emitted == emittedBefore && !sameModel(before, after))
            std::abort();
        for (qint32 percent : after.channelGainPercents)
            if (percent > 100000 && percent != std::numeric_limits<qint32>::min())
                std::abort();
    }
    return 0;
}
