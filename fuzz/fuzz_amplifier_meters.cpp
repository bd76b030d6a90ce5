// Feeds text frames of an amplifier's push channel through the WebSocket
// client's dispatch to both of its receivers, the meter repository and the
// status protocol, as a chassis wires them. The input is cut at 0xff into
// frames. After each: the four input lists share a length, the two output
// lists share one, every fraction lies in 0 to 1, and a frame that emitted
// nothing left the output lists as they were. Then a status read whose four
// posts are answered (off the wire) takes what the protocol kept: one test of
// the readings wait, then its time-out; it ends in exactly one outcome, a
// success or "Waiting for meter Data", and the record stays in step.
// Two bar meters show every frame's lists, one on an output and one on an
// input of the amplifier; a frame "channel <output> <input>" gives them the
// channel numbers as a design gives them, through the node's own reader.

#include "support/AmplifierStatusDriver.h"
#include "HAudioIO.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "QrmModelRepository.h"
#include "TTransform.h"
#include "WMeter.h"

#include "FuzzSupport.h"

#include <QXmlAttributes>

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

void setChannel(HNode &node, const QString &text)
{
    QXmlAttributes property;
    property.append(QStringLiteral("name"), QString(), QStringLiteral("name"),
                    QStringLiteral("channel"));
    property.append(QStringLiteral("value"), QString(), QStringLiteral("value"), text);
    node.setAttributes(property);
}

struct Metered
{
    explicit Metered(int direction)
        : io(QString(), direction)
    {
        transform.setNode(&io);
        meter.setTransform(&transform);
    }
    HAudioIO io;
    TTransform transform;
    WMeter meter;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static const bool logging = (Fuzz::logAsTheApplication(), true);
    Q_UNUSED(logging);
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
    Metered outputMeter(HAudioIO::Output);
    Metered inputMeter(HAudioIO::Input);
    for (WMeter *meter : {&outputMeter.meter, &inputMeter.meter})
        QObject::connect(&repository, &QrmModelRepository::audioModelUpdate, meter,
                         &WMeter::onQrmWebSocketUpdate);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &frame : input.split('\xff')) {
        const QrmWebSocketModel before = repository.model();
        const int emittedBefore = emitted;
        const QString text = QString::fromUtf8(frame);
        if (text.startsWith(QLatin1String("channel "))) {
            const QStringList channels = text.split(QLatin1Char(' '));
            setChannel(outputMeter.io, channels.value(1));
            setChannel(inputMeter.io, channels.value(2));
            continue;
        }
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
