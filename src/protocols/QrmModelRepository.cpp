/*
 * Decodes the amplifier's pushed meter events into levels and 0 to 1 display fractions held in
 * m_model. Text travels from the client's callback through onMeterMessage to parseMeterMessage,
 * which checks each JSON level before reading the next, fills inputs and then outputs, and emits
 * audioModelUpdate only when both are done. The client is not owned: a QPointer holds it, so the
 * channel methods do nothing once it is gone.
 */
#include "QrmModelRepository.h"
#include "IWebSocketClient.h"
#include "ProtocolsLogging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

QrmModelRepository::QrmModelRepository(QObject *parent)
    : QObject(parent)
{
}

QrmModelRepository::~QrmModelRepository()
{
    // The callback captures this and is no Qt connection, so QObject would not drop it; a client
    // outliving the repository would call into a destroyed object.
    if (m_pClient)
        m_pClient->setMeterMessageCallback(nullptr);
}

void QrmModelRepository::attachWebSocketClient(IWebSocketClient *client)
{
    if (m_pClient)
        disconnect(m_pClient, nullptr, this, nullptr);
    m_pClient = client;
    if (!client)
        return;
    client->setMeterMessageCallback([this](const QString &text) { onMeterMessage(text); });
    connect(client, &IWebSocketClient::websocketDisconnected, this,
            &QrmModelRepository::onWebsocketDisconnect, Qt::UniqueConnection);
}

void QrmModelRepository::ensureWebSocketOpen()
{
    if (m_pClient && !m_pClient->isOpen())
        m_pClient->reopen();
}

// Asks for a reopen even when the channel is already open, unlike ensureWebSocketOpen.
void QrmModelRepository::reopenWebSocket()
{
    if (m_pClient)
        m_pClient->reopen();
}

void QrmModelRepository::closeWebSocket()
{
    if (m_pClient)
        m_pClient->close();
}

bool QrmModelRepository::isWebSocketOpen() const
{
    return m_pClient && m_pClient->isOpen();
}

void QrmModelRepository::onWebsocketDisconnect()
{
    // Emptied before the signal, so a slot that reads model() already finds no levels.
    m_model = QrmWebSocketModel();
    emit websocketDisconnect();
}

// Texts that do not start with 42[ are dropped silently. From 42["m",{}] the parser gets ["m",{}],
// with the bracket kept because it expects a JSON array.
void QrmModelRepository::onMeterMessage(const QString &text)
{
    // Read in place: a frame arrives several times a second.
    if (text.startsWith(QLatin1String("42[")))
        parseMeterMessage(QStringView(text).mid(2));
}

// Maps a level to a meter position on a logarithmic scale whose reference is 40. A level of 4
// gives -20 dB, scaled to about -16.66, and so 0.05 + 33.34 / 50, or about 0.72. The negated test
// also sends NaN to zero.
double QrmModelRepository::levelToFraction(double level)
{
    if (!(level > 0.0))
        return 0.0;
    const double dB = std::log(level / 40.0) * 20.0 / 2.302585092994046 * 0.8328567561957783;
    if (dB > 0.0)
        return 1.0;
    if (dB > -50.0) {
        const double f = 0.05 + (dB + 50.0) / 50.0;
        // The 0.05 offset fills the scale from -2.5 dB upwards, and results up to 0.055 drop to
        // zero, so the smallest visible fraction lies just above 0.055.
        return f <= 0.055 ? 0.0 : std::min(f, 1.0);
    }
    return 0.0;
}

namespace {
// Scales a reading by 2.5, so 0.4 becomes 1.0. Missing, non-numeric, zero and negative readings
// all become -1, which the caller takes as no signal and levelToFraction shows as zero.
double peak(const QJsonObject &source, QLatin1String key)
{
    const auto it = source.constFind(key);
    if (it == source.constEnd())
        return -1.0;
    const double v = 2.5 * it->toDouble(0.0);
    return v > 1e-10 ? v : -1.0;
}
} // namespace

QrmWebSocketModel QrmModelRepository::parseMeterMessage(QStringView text)
{
    const auto warn = [&text](const char *message) {
        qCWarning(lcProtocols).noquote() << QLatin1String(message) + text.toString();
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        warn("Invalid JSON Received from WebSocket: ");
        return m_model;
    }
    // The expected shape is [name, {payload: {readings: {meters: {source_selection: [...],
    // output_process: [...]}}}}]; the name is not looked at.
    const QJsonArray event = document.array();
    if (event.size() < 2 || !event.at(1).isObject()) {
        warn("Unexpected JSON structure obtained from WebSocket: ");
        return m_model;
    }
    const QJsonObject data = event.at(1).toObject();
    const auto payloadIt = data.constFind(QLatin1String("payload"));
    if (payloadIt == data.constEnd()) {
        warn("WebSocket JSON does not have payload member: ");
        return m_model;
    }
    if (!payloadIt->isObject()) {
        warn("WebSocket payload member is not an object: ");
        return m_model;
    }
    const QJsonObject payload = payloadIt->toObject();
    const auto readingsIt = payload.constFind(QLatin1String("readings"));
    if (readingsIt == payload.constEnd()) {
        warn("WebSocket payload does not contain readings member: ");
        return m_model;
    }
    if (!readingsIt->isObject()) {
        warn("WebSocket readings member is not an object.");
        return m_model;
    }
    const QJsonObject readings = readingsIt->toObject();
    const auto metersIt = readings.constFind(QLatin1String("meters"));
    // Readings without meters end here quietly, the one early return that logs nothing.
    if (metersIt == readings.constEnd())
        return m_model;
    if (!metersIt->isObject()) {
        warn("WebSocket readings member is not an array: ");
        return m_model;
    }
    const QJsonObject meters = metersIt->toObject();
    const auto sourcesIt = meters.constFind(QLatin1String("source_selection"));
    if (sourcesIt == meters.constEnd()) {
        warn("WebSocket meters does not contain source_selection member: ");
        return m_model;
    }
    if (!sourcesIt->isArray()) {
        warn("WebSocket source_selection member is not an array: ");
        return m_model;
    }
    const QJsonArray sources = sourcesIt->toArray();
    const qsizetype n = sources.size();
    m_model.analogInputLevels.resize(n);
    m_model.analogInputFractions.resize(n);
    m_model.digitalInputLevels.resize(n);
    m_model.digitalInputFractions.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject s = sources.at(i).toObject();
        // The first of peaks 1, 2 and 3 with a positive reading supplies the analog level; if none
        // has one, it stays -1.
        double a = peak(s, QLatin1String("meter_peak_1"));
        if (a <= 0.0)
            a = peak(s, QLatin1String("meter_peak_2"));
        if (a <= 0.0)
            a = peak(s, QLatin1String("meter_peak_3"));
        m_model.analogInputLevels[i] = a;
        m_model.analogInputFractions[i] = levelToFraction(a);
        const double d = peak(s, QLatin1String("meter_peak_0"));
        m_model.digitalInputLevels[i] = d;
        m_model.digitalInputFractions[i] = levelToFraction(d);
    }
    // The input levels are already stored at this point, so a return below keeps them but emits no
    // signal.
    const auto outputsIt = meters.constFind(QLatin1String("output_process"));
    if (outputsIt == meters.constEnd()) {
        warn("WebSocket meters does not contain output_process member: ");
        return m_model;
    }
    if (!outputsIt->isArray()) {
        warn("WebSocket output_process is not an array: ");
        return m_model;
    }
    const QJsonArray outputs = outputsIt->toArray();
    const qsizetype m = outputs.size();
    m_model.outputLevels.resize(m);
    m_model.outputFractions.resize(m);
    for (qsizetype j = 0; j < m; ++j) {
        // Narrowed to float precision first. Output readings are not scaled by 2.5, and a missing
        // one counts as 0 rather than -1.
        const double v = double(
            float(outputs.at(j).toObject().value(QLatin1String("meter_v_post_rms")).toDouble(0.0)));
        m_model.outputLevels[j] = v;
        m_model.outputFractions[j] = levelToFraction(v);
    }
    emit audioModelUpdate(m_model);
    return m_model;
}
