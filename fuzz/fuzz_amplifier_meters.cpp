// Feeds text frames of an amplifier's push channel through the WebSocket
// client's dispatch into the meter repository. The input is cut at 0xff into
// frames. After each: the four input lists share a length, the two output
// lists share one, every fraction lies in 0 to 1, and a frame that emitted
// nothing left the output lists as they were.

#include "IWebSocketClient.h"
#include "QrmModelRepository.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void checkFractions(const QList<double> &fractions)
{
    for (double f : fractions)
        if (!(f >= 0.0 && f <= 1.0))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    IWebSocketClient client;
    QrmModelRepository repository;
    repository.attachWebSocketClient(&client);
    int emitted = 0;
    QObject::connect(&repository, &QrmModelRepository::audioModelUpdate,
                     [&emitted](const QrmWebSocketModel &) { ++emitted; });
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &frame : input.split('\xff')) {
        const QrmWebSocketModel before = repository.model();
        const int emittedBefore = emitted;
        QMetaObject::invokeMethod(&client, "onMesssageReceived", Qt::DirectConnection,
                                  Q_ARG(QString, QString::fromUtf8(frame)));
        const QrmWebSocketModel &m = repository.model();
        const qsizetype inputs = m.analogInputLevels.size();
        if (m.digitalInputLevels.size() != inputs || m.analogInputFractions.size() != inputs
            || m.digitalInputFractions.size() != inputs
            || m.outputFractions.size() != m.outputLevels.size())
            std::abort();
        checkFractions(m.analogInputFractions);
        checkFractions(m.digitalInputFractions);
        checkFractions(m.outputFractions);
        if (emitted == emittedBefore
            && (m.outputLevels != before.outputLevels
                || m.outputFractions != before.outputFractions))
            std::abort();
    }
    return 0;
}
