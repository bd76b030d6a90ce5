/*
 * Builds the amplifier's JSON reply to one parsed status request from values a test sets. answer()
 * logs the request, applies a standby write, looks up each id through valueFor() and then bends
 * the finished reply according to the chosen fault. A write changes the status before the lookup,
 * so its own reply and later reads carry the new value. The status and fault are read when a
 * request is answered, so a test sets them beforehand; the logs grow until clear().
 */
#include "AmplifierStatusAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// An id must begin with this prefix to be known; valueFor() cuts it off, so the patterns there
// hold only the rest of the path.
const QString kLive = QStringLiteral("/Device/Audio/Presets/Live/");

QJsonObject boolData(bool v)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("BOOL")},
                       {QStringLiteral("boolValue"), v}};
}

QJsonObject intData(int v)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("INT")},
                       {QStringLiteral("intValue"), v}};
}
} // namespace

// A missing or non-text "clientId" reads as an empty string and so gives false.
bool AmplifierStatusAnswers::isStatusRequest(const QJsonObject &document)
{
    return document.value(QLatin1String("clientId")).toString().startsWith(QLatin1String("MKB-"));
}

// Empties the logs only: status, fault and the clock stay, so later standby writes are still timed
// from construction.
void AmplifierStatusAnswers::clear()
{
    m_requests.clear();
    m_standbyWrites.clear();
}

// Tries each pattern in turn and sets *pKnown to false only when none fits; pKnown must point to a
// bool.
QJsonObject AmplifierStatusAnswers::valueFor(const QString &id, bool *pKnown) const
{
    *pKnown = true;
    // Static, so that the patterns are compiled once. They take one digit per index, so 4 to 9
    // still match but fail the Count checks below and end as unknown ids.
    static const QRegularExpression strategy(
        QStringLiteral("^SourceSelection/BackupStrategy/BackupStrategy-(\\d)/"
                       "(Enable|PilotTone/Enable|CustomThresholdSignalDetect/Enable)/Value$"));
    static const QRegularExpression priority(
        QStringLiteral("^SourceSelection/RoutingChannel-(\\d)/Src-(\\d)/Value$"));
    static const QRegularExpression matrix(
        QStringLiteral("^InputMatrix/Channels/Channel-(\\d)/Mute-(\\d)/Value$"));
    static const QRegularExpression output(QStringLiteral(
        "^OutputProcess/Channels/Channel-(\\d)/"
        "(PilotToneGenerator|PilotTone|LoadMonitor|NominalImpedance)/Enable/Value$"));
    // An id without the prefix leaves the path empty, which no pattern or comparison below
    // accepts.
    const QString path = id.startsWith(kLive) ? id.mid(kLive.size()) : QString();
    QRegularExpressionMatch m;
    auto at = [&m](int group) { return m.captured(group).toInt(); };
    if ((m = strategy.match(path)).hasMatch() && at(1) < Count) {
        const QString leaf = m.captured(2);
        // The pattern admits just three leaves, so the last arm can only be the custom threshold.
        // BackupStrategy-1/PilotTone/Enable, for example, reads pilotTone[1].
        const bool *flags = leaf == QLatin1String("Enable")             ? status.enable
                            : leaf == QLatin1String("PilotTone/Enable") ? status.pilotTone
                                                                        : status.customThreshold;
        return boolData(flags[at(1)]);
    }
    if ((m = priority.match(path)).hasMatch() && at(1) < Count && at(2) < Count)
        return intData(status.priorities[at(1)][at(2)]);
    if ((m = matrix.match(path)).hasMatch() && at(1) < Count && at(2) < Count)
        return boolData(status.matrixMute[at(1)][at(2)]);
    if ((m = output.match(path)).hasMatch() && at(1) < Count) {
        const QString feature = m.captured(2);
        const bool *flags = feature == QLatin1String("PilotToneGenerator")
                                ? status.pilotToneGenerator
                            : feature == QLatin1String("PilotTone")   ? status.pilotToneEnable
                            : feature == QLatin1String("LoadMonitor") ? status.loadMonitor
                                                                      : status.nominalImpedance;
        return boolData(flags[at(1)]);
    }
    if (path == QLatin1String("Generals/Standby/Value"))
        return boolData(status.standby);
    *pKnown = false;
    return QJsonObject();
}

QByteArray AmplifierStatusAnswers::answer(const QJsonObject &document)
{
    m_requests.append(document);
    const QJsonObject action = document.value(QLatin1String("payload"))
                                   .toObject()
                                   .value(QLatin1String("action"))
                                   .toObject();
    const QString type = action.value(QLatin1String("type")).toString();
    QJsonArray values;
    for (const QJsonValue &element : action.value(QLatin1String("values")).toArray()) {
        const QJsonObject request = element.toObject();
        const QString id = request.value(QLatin1String("id")).toString();
        // Standby is the one id a write changes; a write to another known id is answered with the
        // present value. A missing or non-boolean "boolValue" reads as false and so switches
        // standby off.
        if (type == QLatin1String("WRITE")
            && id == kLive + QLatin1String("Generals/Standby/Value")) {
            status.standby = request.value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String("boolValue"))
                                 .toBool();
            m_standbyWrites.append({status.standby, m_clock.elapsed()});
        }
        bool known = false;
        QJsonObject data = valueFor(id, &known);
        // Unknown ids are left out, so a reply can hold fewer values than were asked for.
        if (!known)
            continue;
        // Both members become texts and "type" is gone, while the id stays right, so only the
        // data's types are wrong.
        if (fault == WrongValueTypes)
            data = QJsonObject{{QStringLiteral("boolValue"), QStringLiteral("yes")},
                               {QStringLiteral("intValue"), QStringLiteral("3")}};
        values.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("data"), data}});
    }
    // Answered in reverse: the protocol must match values by id, not by place.
    QJsonArray reversed;
    for (auto it = values.constEnd(); it != values.constBegin();)
        reversed.append(*--it);

    QString clientId = document.value(QLatin1String("clientId")).toString();
    QJsonObject replyAction{{QStringLiteral("type"), type}, {QStringLiteral("values"), reversed}};
    QJsonObject payload{{QStringLiteral("type"), QStringLiteral("ACTION")},
                        {QStringLiteral("action"), replyAction}};
    QJsonObject reply{{QStringLiteral("clientId"), clientId}, {QStringLiteral("payload"), payload}};
    // JSON objects are copied when nested, so a changed inner object must be put back into each
    // object around it, from the action outwards.
    switch (fault) {
    case NoPrefix:
        reply[QStringLiteral("clientId")] = clientId.mid(4);
        break;
    case UnknownKey:
        reply[QStringLiteral("clientId")] = QStringLiteral("MKB-Firmware");
        break;
    case OtherStepKey:
        reply[QStringLiteral("clientId")] = QStringLiteral("MKB-ID_QRM_SET_STANDBY_TRUE");
        break;
    case EmptyValues:
        replyAction[QStringLiteral("values")] = QJsonArray();
        payload[QStringLiteral("action")] = replyAction;
        reply[QStringLiteral("payload")] = payload;
        break;
    case NoPayload:
        reply.remove(QStringLiteral("payload"));
        break;
    case PayloadNotObject:
        reply[QStringLiteral("payload")] = QStringLiteral("ACTION");
        break;
    case NoAction:
        payload.remove(QStringLiteral("action"));
        reply[QStringLiteral("payload")] = payload;
        break;
    case ActionNotObject:
        payload[QStringLiteral("action")] = 7;
        reply[QStringLiteral("payload")] = payload;
        break;
    case NoValues:
        replyAction.remove(QStringLiteral("values"));
        payload[QStringLiteral("action")] = replyAction;
        reply[QStringLiteral("payload")] = payload;
        break;
    case ValuesNotArray:
        replyAction[QStringLiteral("values")] = QJsonObject{{QStringLiteral("id"), 1}};
        payload[QStringLiteral("action")] = replyAction;
        reply[QStringLiteral("payload")] = payload;
        break;
    default:
        break;
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
