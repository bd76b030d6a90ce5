/*
 * Reads and writes an amplifier's gains and mutes as JSON documents posted over HTTP, and keeps
 * the last reported state in m_model. A timer posts two reads per round; writes use the same post
 * method. Replies return through onNetworkReplyFinished to handleReply, which picks the target
 * from words in each value's id and then emits qrmRestPostSuccess with the whole model. Writes
 * never touch the model themselves, so it changes only when a reply reports a value. An address
 * must be set first, or post drops the request.
 */
#include "QrmRestApiRepository.h"
#include "IHttpRequestBuilder.h"
#include "IRestAPIClient.h"
#include "ProtocolsLogging.h"
#include "UIpv4Address.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringMatcher>
#include <cmath>
#include <limits>

namespace {
// Ends in a slash so that channel paths can be appended directly; kInputMatrix has none, so its
// users supply their own.
const QString kOutputChannels =
    QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/");
const QString kInputMatrix = QStringLiteral("/Device/Audio/Presets/Live/InputMatrix");

QJsonObject valueObject(const QString &id, const QJsonObject &data)
{
    QJsonObject value;
    value.insert(QLatin1String("data"), data);
    value.insert(QLatin1String("id"), id);
    return value;
}
} // namespace

QrmRestApiRepository::QrmRestApiRepository(IRestAPIClient *pClient, QObject *parent)
    : QObject(parent)
    , m_pClient(pClient)
{
    // A client passed in stays the caller's and must outlive this object; one made here is a child
    // and is deleted with it.
    if (!m_pClient)
        m_pClient = new IRestAPIClient(this);
    createPollTimer(PollIntervalMs);
}

QrmRestApiRepository::~QrmRestApiRepository() = default;

// The constructor already makes the timer, so a later call returns at once and its interval is
// ignored.
void QrmRestApiRepository::createPollTimer(int intervalMs)
{
    if (m_pollTimerCreated)
        return;
    m_pPollTimer = new QTimer(this);
    m_pPollTimer->setInterval(intervalMs);
    connect(m_pPollTimer, &QTimer::timeout, this, &QrmRestApiRepository::onPollLoopTimeout);
    m_pollTimerCreated = true;
}

// An address that fails the check is stored as empty, which makes post refuse every request until
// a valid one is set. A running poll timer is not stopped.
void QrmRestApiRepository::setIpAddress(const QString &address)
{
    m_ipAddress = UIpv4Address::isValid(address) ? address : QString();
}

// Reads once straight away, so the first state does not wait for a full interval. Calling it while
// polling sends both reads again and restarts the interval.
void QrmRestApiRepository::startPolling()
{
    if (!m_pollTimerCreated)
        return;
    readOutputProcess();
    readInputMatrix();
    m_pPollTimer->start();
}

void QrmRestApiRepository::stopPolling()
{
    if (m_pPollTimer && m_pPollTimer->isActive())
        m_pPollTimer->stop();
}

bool QrmRestApiRepository::isPolling() const
{
    return m_pPollTimer && m_pPollTimer->isActive();
}

void QrmRestApiRepository::onPollLoopTimeout()
{
    readOutputProcess();
    readInputMatrix();
}

void QrmRestApiRepository::readOutputProcess()
{
    post(buildReadRequest(kOutputChannels));
}

void QrmRestApiRepository::readInputMatrix()
{
    post(buildReadRequest(kInputMatrix));
}

// Channel 2 is addressed as .../OutputProcess/Channels/Channel-2/Mute/Value. The number goes into
// the path as given, with no range check.
void QrmRestApiRepository::writeChannelMute(int channel, bool muted)
{
    QJsonObject data;
    data.insert(QLatin1String("boolValue"), muted);
    data.insert(QLatin1String("type"), QStringLiteral("BOOL"));
    post(buildWriteRequest(
        valueObject(kOutputChannels + QStringLiteral("Channel-%1/Mute/Value").arg(channel), data)));
}

void QrmRestApiRepository::writeInputMute(int input, bool muted)
{
    QJsonObject data;
    data.insert(QLatin1String("boolValue"), muted);
    data.insert(QLatin1String("type"), QStringLiteral("BOOL"));
    post(buildWriteRequest(
        valueObject(kInputMatrix + QStringLiteral("/InMute-%1/Value").arg(input), data)));
}

void QrmRestApiRepository::writeChannelGain(int channel, double gain)
{
    QJsonObject data;
    data.insert(QLatin1String("floatValue"), gain);
    data.insert(QLatin1String("type"), QStringLiteral("FLOAT"));
    post(buildWriteRequest(
        valueObject(kOutputChannels + QStringLiteral("Channel-%1/Gain/Value").arg(channel), data)));
}

// Spreads the fraction over ten doublings: 1.0 gives gain 1, 0.9 gives 0.5 and 0.5 gives 0.03125.
// Fraction 0 still gives 2^-10, about 0.00098, not silence. Nothing is clamped, so a fraction
// above 1 gives a gain above 1. This is the inverse of gainPercent, which turns 0.5 back into
// about 90.
void QrmRestApiRepository::writeChannelGainFraction(int channel, double fraction)
{
    writeChannelGain(channel, std::pow(2.0, (fraction - 1.0) * 10.0));
}

// Nests one id as payload.action.values[0], the same path that handleReply follows in an answer. A
// read carries no data member.
QJsonObject QrmRestApiRepository::buildReadRequest(const QString &path)
{
    QJsonObject value;
    value.insert(QLatin1String("id"), path);
    QJsonObject action;
    action.insert(QLatin1String("type"), QStringLiteral("READ"));
    action.insert(QLatin1String("values"), QJsonArray{value});
    QJsonObject payload;
    payload.insert(QLatin1String("action"), action);
    payload.insert(QLatin1String("type"), QStringLiteral("ACTION"));
    QJsonObject root;
    root.insert(QLatin1String("clientId"), QStringLiteral("x8-panel"));
    root.insert(QLatin1String("payload"), payload);
    return root;
}

// Differs from a read in the action type and in taking a finished value, which valueObject has
// built with both id and data.
QJsonObject QrmRestApiRepository::buildWriteRequest(const QJsonObject &value)
{
    QJsonObject action;
    action.insert(QLatin1String("type"), QStringLiteral("WRITE"));
    action.insert(QLatin1String("values"), QJsonArray{value});
    QJsonObject payload;
    payload.insert(QLatin1String("action"), action);
    payload.insert(QLatin1String("type"), QStringLiteral("ACTION"));
    QJsonObject root;
    root.insert(QLatin1String("clientId"), QStringLiteral("x8-panel"));
    root.insert(QLatin1String("payload"), payload);
    return root;
}

void QrmRestApiRepository::post(const QJsonObject &document)
{
    if (m_ipAddress.isEmpty()) {
        qCWarning(lcProtocols) << "Trying to POST while QRM IP is not set.";
        return;
    }
    // With this as the context object, a reply that finishes after the repository is destroyed
    // does not call the lambda. A null reply is simply not followed up.
    if (QNetworkReply *pReply = m_pClient->postForReply(m_ipAddress, document))
        connect(pReply, &QNetworkReply::finished, this,
                [this, pReply] { onNetworkReplyFinished(pReply); });
}

void QrmRestApiRepository::onNetworkReplyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    QNetworkReply::NetworkError code = reply->error();
    QString errorText = reply->errorString();
    if (code == QNetworkReply::NoError && IHttpRequestBuilder::isRedirect(reply)) {
        // A redirect could carry the credentials to another host: a failure.
        code = QNetworkReply::InsecureRedirectError;
        errorText = QStringLiteral("Redirect not followed");
    }
    if (code != QNetworkReply::NoError) {
        // The body is read and thrown away; listeners get only the error text and code, and the
        // model keeps its last values.
        reply->readAll();
        qCWarning(lcProtocols).noquote() << "REST API Error Response: " + errorText;
        emit qrmRestReplyError(errorText, code);
    } else {
        handleReply(reply->readAll());
    }
    // Deleted later because this runs inside the reply's own finished signal, where deleting it at
    // once would destroy the sender during its emission.
    reply->deleteLater();
}

// Filters and limiters have ids that may contain Gain too, so any id holding one of the excluded
// words is refused. Matching is case-sensitive and covers the whole path: .../Channel-2/Gain/Value
// passes, while the same path with an IIR segment does not.
bool QrmRestApiRepository::isChannelGainId(const QString &id)
{
    // Matchers built once: a poll reply holds thousands of ids.
    static const QStringMatcher gain(QStringLiteral("Gain"));
    static const QStringMatcher excluded[] = {QStringMatcher(QStringLiteral("DynamicEq")),
                                              QStringMatcher(QStringLiteral("IIR")),
                                              QStringMatcher(QStringLiteral("TruePowerLimiter")),
                                              QStringMatcher(QStringLiteral("CurrentLimiterRMS")),
                                              QStringMatcher(QStringLiteral("CurrentClamp")),
                                              QStringMatcher(QStringLiteral("ClipLimiter")),
                                              QStringMatcher(QStringLiteral("PeakLimiter")),
                                              QStringMatcher(QStringLiteral("VoltageLimiterRMS")),
                                              QStringMatcher(QStringLiteral("ThermalLimiter"))};
    if (gain.indexIn(id) < 0)
        return false;
    for (const QStringMatcher &word : excluded) {
        if (word.indexIn(id) >= 0)
            return false;
    }
    return true;
}

// Gives the position on the ten-doubling scale: gain 1 is 100, 0.5 about 90 and 2 about 110, while
// gains below 2^-10 come out negative. Zero, negative and NaN gains have no logarithm and return
// the lowest qint32 as a marker.
qint32 QrmRestApiRepository::gainPercent(double gain)
{
    if (!(gain > 0.0))
        return std::numeric_limits<qint32>::min();
    const double percent = (std::log(gain) / 0.6931471805599453 + 10.0) / 10.0 * 100.0;
    // Checked before the cast because converting an out-of-range double to an integer is
    // undefined. The cast then cuts towards zero instead of rounding.
    if (!std::isfinite(percent) || percent >= 2147483647.0 || percent <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(percent);
}

// Extracts the number behind the marker: .../Channels/Channel-2/Mute/Value gives 2, as the segment
// Channels lacks the marker's dash and is passed over. On failure it logs, returns false and
// leaves *pNumber untouched.
bool QrmRestApiRepository::takeNumber(const QString &id, const QString &marker, int *pNumber) const
{
    const bool output = marker == QLatin1String("Channel-");
    if (!id.contains(marker)) {
        qCWarning(lcProtocols).noquote()
            << (output ? QStringLiteral("Channel Index not found in Output result id: ")
                       : QStringLiteral("Channel Index not found in Input Mute result id: "))
                   + id;
        return false;
    }
    // The first path segment holding the marker, and in it the text between
    // its first and second '-'; read in place, as a poll reply holds
    // thousands of ids.
    QStringView part;
    for (const QStringView segment : QStringView(id).tokenize(QLatin1Char('/'))) {
        if (segment.contains(marker)) {
            part = segment;
            break;
        }
    }
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    bool ok = false;
    int number = 0;
    if (dash >= 0) {
        QStringView piece = part.mid(dash + 1);
        const qsizetype next = piece.indexOf(QLatin1Char('-'));
        // Text after a second dash is cut off, so Channel-3-A still yields 3.
        if (next >= 0)
            piece = piece.left(next);
        number = piece.toInt(&ok, 10);
    }
    if (!ok) {
        qCWarning(lcProtocols).noquote()
            << (output
                    ? QStringLiteral("Channel node in response's value id and a non-numeric id: ")
                    : QStringLiteral(
                        "Channel node for Input response's value id is a non-numeric id: "))
                   + part.toString();
        return false;
    }
    // The number becomes a list index and the lists grow to fit it, so this limit keeps a bad id
    // from forcing a huge allocation.
    if (number < 0 || number > MaxChannel) {
        qCWarning(lcProtocols).noquote()
            << QStringLiteral("Channel number out of range in response's value id: ") + id;
        return false;
    }
    *pNumber = number;
    return true;
}

// Channel numbers index the list directly. Channel 3 on an empty list makes four entries, the
// first three unmuted until reported. The list never shrinks, and the index must already have
// passed takeNumber.
void QrmRestApiRepository::setChannelMute(int channel, bool muted)
{
    if (m_model.channelMutes.size() < channel + 1)
        m_model.channelMutes.resize(channel + 1, false);
    m_model.channelMutes[channel] = muted;
}

void QrmRestApiRepository::setInputMute(int input, bool muted)
{
    if (m_model.inputMutes.size() < input + 1)
        m_model.inputMutes.resize(input + 1, 0);
    m_model.inputMutes[input] = muted ? 1 : 0;
}

// Both lists grow together, so testing the size of one covers the other. A channel not yet
// reported has gain 0 and percent 0, whereas one reported with gain 0 gets gainPercent's
// lowest-value marker.
void QrmRestApiRepository::setChannelGain(int channel, double gain)
{
    if (m_model.channelGains.size() < channel + 1) {
        m_model.channelGains.resize(channel + 1, 0.0);
        m_model.channelGainPercents.resize(channel + 1, 0);
    }
    m_model.channelGains[channel] = gain;
    m_model.channelGainPercents[channel] = gainPercent(gain);
}

// Handles answers to reads and writes alike, since nothing ties a reply to its request. A reply
// whose outer structure is wrong is logged and dropped with neither a model change nor a signal.
void QrmRestApiRepository::handleReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcProtocols).noquote()
            << "Invalid JSON Response from QRM API: " + QString::fromUtf8(body);
        return;
    }
    // Each level: present, then of the right type.
    auto member = [](const QJsonObject &object, const char *name, bool array, QJsonValue *pValue) {
        const QLatin1String key(name);
        if (!object.contains(key)) {
            qCWarning(lcProtocols).noquote()
                << "Json object does not contain expected member: " + QString(key);
            return false;
        }
        *pValue = object.value(key);
        if (array ? !pValue->isArray() : !pValue->isObject()) {
            qCWarning(lcProtocols).noquote()
                << (array ? QStringLiteral("Json member is not an array: ")
                          : QStringLiteral("Json member is not an object: "))
                       + QString(key);
            return false;
        }
        return true;
    };
    QJsonValue payload, action, valuesValue;
    // The order matters: each call fills the value that the next one opens, and || stops at the
    // first failure.
    if (!member(document.object(), "payload", false, &payload)
        || !member(payload.toObject(), "action", false, &action)
        || !member(action.toObject(), "values", true, &valuesValue))
        return;
    const QJsonArray values = valuesValue.toArray();
    if (values.isEmpty()) {
        qCWarning(lcProtocols) << "Values list is empty.";
        return;
    }
    // A malformed first entry rejects the whole reply, while in a longer list later ones are only
    // skipped.
    if (!values.at(0).isObject()) {
        qCWarning(lcProtocols) << "Values list item is not an object.";
        return;
    }
    if (!values.at(0).toObject().contains(QLatin1String("id"))) {
        qCWarning(lcProtocols) << "Value Object does not contain member: id";
        return;
    }

    // A lone value is handled more strictly than a list: an unusable channel number returns
    // without the signal, and a value of the wrong type is logged.
    if (values.size() == 1) {
        const QJsonObject value = values.at(0).toObject();
        const QString id = value.value(QLatin1String("id")).toString();
        const QJsonValue data =
            value.value(QLatin1String("data"))
                .toObject()
                .value(
                    QLatin1String(id.contains(QLatin1String("Mute")) ? "boolValue" : "floatValue"));
        int channel = 0;
        // Mute is tested before gain, and the same test above chose between boolValue and
        // floatValue, so the two must stay in step.
        if (id.contains(QLatin1String("Mute"))) {
            if (id.contains(QLatin1String("OutputProcess"))) {
                if (!takeNumber(id, QStringLiteral("Channel-"), &channel))
                    return;
                if (!data.isBool())
                    qCWarning(lcProtocols).noquote()
                        << "Response JSON boolValue is not a bool: " + QString::fromUtf8(body);
                setChannelMute(channel, data.toBool(false));
            }
        } else if (isChannelGainId(id)) {
            if (id.contains(QLatin1String("OutputProcess"))) {
                if (!takeNumber(id, QStringLiteral("Channel-"), &channel))
                    return;
                // The warning does not stop the store: a value of the wrong type is recorded as
                // gain 0.
                if (!data.isDouble())
                    qCWarning(lcProtocols).noquote()
                        << "Response JSON floatValue is NaN: " + QString::fromUtf8(body);
                setChannelGain(channel, data.toDouble(0.0));
            }
        } else {
            qCDebug(lcProtocols).noquote() << "Unhandled response command: " + id;
        }
    } else {
        // Each entry stands alone, so a bad one is passed over and the rest still reach the model.
        for (const QJsonValue &entry : values) {
            if (!entry.isObject()) {
                qCWarning(lcProtocols) << "Found non-object in QRM response value list.";
                continue;
            }
            const QJsonObject value = entry.toObject();
            const auto idIt = value.constFind(QLatin1String("id"));
            if (idIt == value.constEnd()) {
                qCWarning(lcProtocols).noquote()
                    << "Json object does not contain expected member: " + QStringLiteral("id");
                continue;
            }
            if (!idIt->isString()) {
                qCWarning(lcProtocols).noquote()
                    << "Json member is not a string: " + QStringLiteral("id");
                continue;
            }
            const QString id = idIt->toString();
            // A missing data member reads as an empty object, so the entry is stored as unmuted or
            // as gain 0.
            const QJsonObject data = value.value(QLatin1String("data")).toObject();
            int number = 0;
            if (id.contains(QLatin1String("Mute"))) {
                const bool muted = data.value(QLatin1String("boolValue")).toBool(false);
                if (id.contains(QLatin1String("OutputProcess"))) {
                    if (takeNumber(id, QStringLiteral("Channel-"), &number))
                        setChannelMute(number, muted);
                } else if (id.contains(QLatin1String("InMute"))) {
                    if (takeNumber(id, QStringLiteral("InMute-"), &number))
                        setInputMute(number, muted);
                }
            } else if (isChannelGainId(id) && id.contains(QLatin1String("OutputProcess"))) {
                if (takeNumber(id, QStringLiteral("Channel-"), &number))
                    setChannelGain(number, data.value(QLatin1String("floatValue")).toDouble(0.0));
            }
        }
    }
    // Sent once per accepted reply, after all its values are stored, even when none of them
    // changed the model.
    emit qrmRestPostSuccess(m_model);
}
