// Feeds text frames of an amplifier's push channel through the WebSocket
// client's dispatch to both of its receivers, the meter repository and the
// status protocol, as a chassis wires them. The input is cut at 0xff into
// frames. After each: the four input lists share a length, the two output
// lists share one, every fraction lies in 0 to 1, and a frame that emitted
// nothing left the output lists as they were. Then a status read whose four
// posts are answered (off the wire) takes what the protocol kept: one test of
// the readings wait, then its time-out; it ends in exactly one outcome, a
// success or "Waiting for meter Data", and the record stays in step.

#include "AmplifierStatusDriver.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "QrmModelRepository.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void checkFractions(const QList<double> &fractions)
{
    for (double f : fractions)
        if (!(f >= 0.0 && f <= 1.0))
            std::abort();
}

void fail(const QString &what)
{
    std::fprintf(stderr, "amplifier meters: %s\n", qPrintable(what));
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    IRestAPIClient::TestHook hook;
    IWebSocketClient client;
    QrmModelRepository repository;
    repository.attachWebSocketClient(&client);
    PQRMProtocol protocol;
    protocol.setIpAddress(QStringLiteral("127.0.53.251"));
    protocol.setWebSocketClient(&client);
    int emitted = 0;
    QObject::connect(&repository, &QrmModelRepository::audioModelUpdate,
                     [&emitted](const QrmWebSocketModel &) { ++emitted; });
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &frame : input.split('\xff')) {
        const QrmWebSocketModel before = repository.model();
        const int emittedBefore = emitted;
        const QString text = QString::fromUtf8(frame);
        QMetaObject::invokeMethod(&client, "onMesssageReceived", Qt::DirectConnection,
                                  Q_ARG(QString, text));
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

    const QString fault = AmplifierStatusDriver::readWithKeptReadings(&protocol, &hook);
    if (!fault.isEmpty())
        fail(fault);
    Fuzz::flushDeletions();
    return 0;
}
