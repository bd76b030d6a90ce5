/*
 * Reads the state of an amplifier and cycles its standby over REST calls, while live readings
 * arrive separately on a WebSocket. sendValue opens a chain per request; postRequest sends one
 * step, and handleApiReply uses the returned key to choose the next: backup strategy, input
 * priorities, matrix, output features, then the wait for readings. These steps fill one shared
 * status in that order, so read chains run one at a time and further ones queue. deliverOutcome
 * ends a chain, writes its result into the request and starts the next queued read.
 * onWebSocketMessage stores the newest readings, which waitForReadings later merges into the
 * status.
 */
#include "PQRMProtocol.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "ProtocolsLogging.h"
#include "TText.h"

#include <QJsonValue>
#include <QLatin1String>
#include <QTimer>

#include <cmath>

namespace {
const QString kPrefix = QStringLiteral("MKB-");
// These keys travel in the clientId and are expected back in the reply, where handleApiReply and
// parseReply compare them exactly. A request and its parser therefore have to use the same
// constant.
const QString kBackupStrategy = QStringLiteral("BackupStategyMode");
const QString kInputPriorities = QStringLiteral("InputPriorities");
const QString kMatrixSelection = QStringLiteral("MatrixSelection");
const QString kPilotToneFaults = QStringLiteral("PilotToneFaults");
const QString kStandbyOn = QStringLiteral("ID_QRM_SET_STANDBY_TRUE");
const QString kStandbyOff = QStringLiteral("ID_QRM_SET_STANDBY_FALSE");
const QString kLive = QStringLiteral("/Device/Audio/Presets/Live/");

QString strategyId(int n, const char *leaf)
{
    return kLive + QStringLiteral("SourceSelection/BackupStrategy/BackupStrategy-%1/").arg(n)
           + QLatin1String(leaf);
}

QString outputEnableId(int channel, const char *feature)
{
    return kLive + QStringLiteral("OutputProcess/Channels/Channel-%1/").arg(channel)
           + QLatin1String(feature) + QStringLiteral("/Enable/Value");
}

QString matrixId(int channel, int input)
{
    return kLive
           + QStringLiteral("InputMatrix/Channels/Channel-%1/Mute-%2/Value")
                 .arg(channel)
                 .arg(input);
}

// The order is fixed by backupStrategyFromFlags, which gets leaves 0, 1 and 2 as enable, pilot
// tone and custom threshold.
const char *const kStrategyLeaves[] = {"Enable/Value", "PilotTone/Enable/Value",
                                       "CustomThresholdSignalDetect/Enable/Value"};
// parseReply reads flags[0] to flags[3] in this order, so moving an entry would swap the output
// flags without any error.
const char *const kOutputFeatures[] = {"PilotToneGenerator", "PilotTone", "LoadMonitor",
                                       "NominalImpedance"};

// A member of a reading read as the integer a device sends; anything else is 0.
int readInt(const QJsonObject &object, const char *name)
{
    const QJsonValue v = object.value(QLatin1String(name));
    return v.isDouble() ? v.toInt() : 0;
}

double readDouble(const QJsonObject &object, const char *name)
{
    const QJsonValue v = object.value(QLatin1String(name));
    const double d = v.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

bool readBool(const QJsonObject &object, const char *name)
{
    return object.value(QLatin1String(name)).toBool();
}
} // namespace

// One accepted request: its object, held weakly so an owner that deletes it
// first is never answered into freed memory; an unowned one goes with the
// chain's last share.
struct PQRMProtocol::Chain
{
    QPointer<TText> request;
    // 1 is a status read, 2 a standby cycle; deliverOutcome moves the read queue on only for 1.
    int kind = 0;
    // Set by the first outcome; deliverOutcome ignores further ones, so a request is answered once
    // at most.
    bool ended = false;
    // The key of the post out, so a reply naming another step cannot steer the chain.
    QString askedKey;
    // The parent is checked here and not on acceptance, so a request that gained an owner
    // meanwhile is left alone. deleteLater leaves the deletion to the event loop, since the last
    // share can be dropped inside a callback.
    ~Chain()
    {
        if (request && !request->parent())
            request->deleteLater();
    }
};

PQRMProtocol::PQRMProtocol(IRestAPIClient *pRestClient)
    : m_pRestClient(pRestClient ? pRestClient : new IRestAPIClient)
    , m_ownsRestClient(!pRestClient)
{
}

PQRMProtocol::~PQRMProtocol()
{
    // Its own client drops its pending replies unheard, and with them the
    // chains' callbacks; a shared one finds the protocol gone and drops them
    // too. The pause and readings timers are children and go as well.
    if (m_ownsRestClient)
        delete m_pRestClient;
}

void PQRMProtocol::setWebSocketClient(IWebSocketClient *pClient)
{
    // Without this the replaced client's disconnect signal would still clear the readings that
    // came from the new one.
    if (m_pWebSocketClient)
        disconnect(m_pWebSocketClient, nullptr, this, nullptr);
    m_pWebSocketClient = pClient;
    if (!pClient)
        return;
    // The client keeps the callback and may outlive this protocol; the weak pointer turns late
    // messages into nothing.
    const QPointer<PQRMProtocol> self(this);
    pClient->setProtocolMessageCallback([self](const QString &text) {
        if (self)
            self->onWebSocketMessage(text);
    });
    connect(pClient, &IWebSocketClient::websocketDisconnected, this,
            &PQRMProtocol::onWebsocketDisconnect, Qt::UniqueConnection);
}

QString PQRMProtocol::typeName() const
{
    return QStringLiteral("QRMProtocol");
}

void PQRMProtocol::setInterface(IInterface *) {}

void PQRMProtocol::setModel(QObject *) {}

bool PQRMProtocol::onOnlineStateChanged(bool online)
{
    m_online = online;
    return true;
}

// True means a chain was accepted, not that it succeeded; the outcome comes through the request's
// error and reply texts. False means the transform is null, not a text, or of a kind other than 1
// and 2, and then no outcome follows.
bool PQRMProtocol::sendValue(TTransform *pTransform)
{
    // Every call tries the stream again, but only while online: offline the
    // stream stays closed as going offline left it.
    if (m_online && m_pWebSocketClient && !m_pWebSocketClient->isOpen())
        m_pWebSocketClient->reopen();
    if (!pTransform || pTransform->typeName() != QLatin1String("Text"))
        return false;
    auto *pText = static_cast<TText *>(pTransform);
    const int kind = pText->requestKind();
    if (kind != 1 && kind != 2)
        return false;
    auto chain = ChainPtr::create();
    chain->request = pText;
    chain->kind = kind;
    if (kind == 2) {
        // A standby cycle does not touch the shared status, so it starts at once even while a read
        // is running.
        writeStandby(chain, true);
        return true;
    }
    // Two reads at once would append to the same status lists, so the second waits until
    // deliverOutcome starts it.
    if (m_readChainRunning)
        m_queuedReads.append(chain);
    else
        startReadChain(chain);
    return true;
}

void PQRMProtocol::startReadChain(const ChainPtr &chain)
{
    m_readChainRunning = true;
    requestBackupStrategy(chain);
}

QStringList PQRMProtocol::backupStrategyIds()
{
    QStringList ids;
    for (int n = 0; n < 4; ++n) {
        for (const char *leaf : kStrategyLeaves)
            ids << strategyId(n, leaf);
    }
    return ids;
}

QString PQRMProtocol::sourcePriorityId(int channel, int priority)
{
    return kLive
           + QStringLiteral("SourceSelection/RoutingChannel-%1/Src-%2/Value")
                 .arg(channel)
                 .arg(priority);
}

QStringList PQRMProtocol::matrixSelectionIds()
{
    QStringList ids;
    for (int input = 0; input < 4; ++input) {
        for (int channel = 0; channel < 4; ++channel)
            ids << matrixId(channel, input);
    }
    return ids;
}

QStringList PQRMProtocol::pilotToneFaultIds()
{
    QStringList ids;
    for (const char *feature : kOutputFeatures) {
        for (int channel = 0; channel < 4; ++channel)
            ids << outputEnableId(channel, feature);
    }
    return ids;
}

QString PQRMProtocol::standbyId()
{
    return kLive + QStringLiteral("Generals/Standby/Value");
}

namespace {
QJsonArray readValues(const QStringList &ids)
{
    QJsonArray values;
    for (const QString &id : ids)
        values.append(QJsonObject{{QStringLiteral("id"), id}});
    return values;
}
} // namespace

void PQRMProtocol::requestBackupStrategy(const ChainPtr &chain)
{
    // parseReply appends to the lists, and the later steps act only on exactly four entries.
    // Without the clearing, a second read would hold eight inputs, and its priorities and matrix
    // would be ignored.
    m_status.clear();
    postRequest(buildRequest(readValues(backupStrategyIds()), false, kBackupStrategy), chain);
}

void PQRMProtocol::requestInputPriorities(const ChainPtr &chain)
{
    QStringList ids;
    for (int i = 0; i < m_status.inputs.size() && i < 4; ++i) {
        // For an input in force mode only priority 0 is asked, for the others all four. Two forced
        // and two other inputs give 2 + 8 = 10 ids.
        const int priorities = m_status.inputs.at(i).mode == QrmInputStatus::BackupForce ? 1 : 4;
        for (int k = 0; k < priorities; ++k)
            ids << sourcePriorityId(i, k);
    }
    postRequest(buildRequest(readValues(ids), false, kInputPriorities), chain);
}

void PQRMProtocol::requestMatrixSelection(const ChainPtr &chain)
{
    postRequest(buildRequest(readValues(matrixSelectionIds()), false, kMatrixSelection), chain);
}

void PQRMProtocol::requestPilotToneFaults(const ChainPtr &chain)
{
    postRequest(buildRequest(readValues(pilotToneFaultIds()), false, kPilotToneFaults), chain);
}

// A cycle writes true first, from sendValue, and false after the pause. The value picks the key,
// so handleApiReply can tell the two replies apart.
void PQRMProtocol::writeStandby(const ChainPtr &chain, bool on)
{
    const QJsonObject data{{QStringLiteral("type"), QStringLiteral("BOOL")},
                           {QStringLiteral("boolValue"), on}};
    const QJsonArray values{
        QJsonObject{{QStringLiteral("id"), standbyId()}, {QStringLiteral("data"), data}}};
    postRequest(buildRequest(values, true, on ? kStandbyOn : kStandbyOff), chain);
}

// Nests the values under payload and action, the same path that replyValues walks in the reply.
// The clientId joins prefix and key, for example "MKB-InputPriorities".
QJsonObject PQRMProtocol::buildRequest(const QJsonArray &values, bool write, const QString &key)
{
    const QJsonObject action{
        {QStringLiteral("type"), write ? QStringLiteral("WRITE") : QStringLiteral("READ")},
        {QStringLiteral("values"), values}};
    const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("ACTION")},
                              {QStringLiteral("action"), action}};
    return QJsonObject{{QStringLiteral("clientId"), QString(kPrefix + key)},
                       {QStringLiteral("payload"), payload}};
}

void PQRMProtocol::postRequest(const QJsonObject &document, const ChainPtr &chain)
{
    chain->askedKey = document.value(QLatin1String("clientId")).toString().mid(kPrefix.size());
    const QPointer<PQRMProtocol> self(this);
    // Both callbacks hold a share of the chain, which keeps it alive while the call is out, but
    // they hold the protocol only weakly.
    m_pRestClient->post(
        m_ipAddress, document,
        [self, chain](const QJsonDocument &reply) {
            if (self)
                self->handleApiReply(reply, chain);
        },
        [self, chain](const QString &error) {
            if (!self)
                return;
            qCDebug(lcProtocols).noquote() << "API Call Failed:" << error;
            self->deliverOutcome(chain, false, error);
        });
    qCDebug(lcProtocols).noquote()
        << "API Call Enqueued:" << document.value(QLatin1String("clientId")).toString();
}

// Carries out one step of a chain: checks the key, parses the values into the status, then posts
// the next request. A failed check ends the chain through deliverOutcome, so a failed read does
// not block those queued behind it.
void PQRMProtocol::handleApiReply(const QJsonDocument &reply, const ChainPtr &chain)
{
    const QJsonObject document = reply.object();
    const QString clientId = document.value(QLatin1String("clientId")).toString();
    if (!clientId.startsWith(kPrefix)) {
        deliverOutcome(chain, false, QStringLiteral("Error decoding JSON"));
        return;
    }
    const QString key = clientId.mid(kPrefix.size());
    const QStringList knownKeys{kBackupStrategy,  kInputPriorities, kMatrixSelection,
                                kPilotToneFaults, kStandbyOn,       kStandbyOff};
    // A wrong but known key is refused before parseReply could append its values to the status. An
    // unknown key passes on and, if its reply has values, ends in the last branch.
    if (key != chain->askedKey && knownKeys.contains(key)) {
        // Another step's answer: taking it would post what was never asked.
        deliverOutcome(chain, false, QStringLiteral("Client ID not recognized"));
        return;
    }
    // This applies to the standby writes as well: their reply must carry at least one value,
    // though its content is not looked at.
    if (!parseReply(document, key)) {
        deliverOutcome(chain, false, QStringLiteral("Could not parse API response"));
        return;
    }
    if (key == kBackupStrategy) {
        requestInputPriorities(chain);
    } else if (key == kInputPriorities) {
        requestMatrixSelection(chain);
    } else if (key == kMatrixSelection) {
        requestPilotToneFaults(chain);
    } else if (key == kPilotToneFaults) {
        waitForReadings(chain);
    } else if (key == kStandbyOn) {
        // A child of the protocol: deleting it cancels the standby-off write.
        // Precise: a coarse timer may fire up to 5 % early, and the amplifier
        // is promised the whole pause.
        auto *pPause = new QTimer(this);
        pPause->setSingleShot(true);
        pPause->setTimerType(Qt::PreciseTimer);
        pPause->setInterval(m_nStandbyPauseMs);
        connect(pPause, &QTimer::timeout, this, [this, pPause, chain] {
            pPause->deleteLater();
            writeStandby(chain, false);
        });
        pPause->start();
    } else if (key == kStandbyOff) {
        deliverOutcome(chain, true, QString());
    } else {
        deliverOutcome(chain, false, QStringLiteral("Client ID not recognized"));
    }
}

// Answers an empty array when a member on the path is missing or has the wrong type. A list that
// is present but empty gives the same result, and parseReply treats both as a failure.
QJsonArray PQRMProtocol::replyValues(const QJsonObject &document)
{
    auto member = [](const QJsonObject &parent, const char *name, QJsonValue *pValue) {
        const QString key = QLatin1String(name);
        if (!parent.contains(key)) {
            qCWarning(lcProtocols).noquote()
                << "Json object does not contain expected member: " + key;
            return false;
        }
        *pValue = parent.value(key);
        return true;
    };
    QJsonValue payload;
    if (!member(document, "payload", &payload))
        return QJsonArray();
    if (!payload.isObject()) {
        qCWarning(lcProtocols).noquote() << "Json member is not an object: payload";
        return QJsonArray();
    }
    QJsonValue action;
    if (!member(payload.toObject(), "action", &action))
        return QJsonArray();
    if (!action.isObject()) {
        qCWarning(lcProtocols).noquote() << "Json member is not an object: action";
        return QJsonArray();
    }
    QJsonValue values;
    if (!member(action.toObject(), "values", &values))
        return QJsonArray();
    if (!values.isArray()) {
        qCWarning(lcProtocols).noquote() << "Json member is not an array: values";
        return QJsonArray();
    }
    if (values.toArray().isEmpty())
        qCWarning(lcProtocols).noquote() << "Values list is empty.";
    return values.toArray();
}

namespace {
// The "data" of the first object element whose "id" is exactly the id.
bool findData(const QJsonArray &values, const QString &id, QJsonObject *pData)
{
    // With duplicate ids the first element wins. A match whose "data" is no object still returns
    // true with an empty object, so the callers end at their defaults.
    for (const QJsonValue &element : values) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QJsonValue elementId = object.value(QLatin1String("id"));
        if (elementId.isString() && elementId.toString() == id) {
            *pData = object.value(QLatin1String("data")).toObject();
            return true;
        }
    }
    qCDebug(lcProtocols) << "ID not found!";
    return false;
}
} // namespace

// An absent id, an absent boolValue and a value of another type read as false, so a caller cannot
// tell them from a real false.
bool PQRMProtocol::findBoolValue(const QJsonArray &values, const QString &id)
{
    QJsonObject data;
    if (!findData(values, id, &data))
        return false;
    return data.value(QLatin1String("boolValue")).toBool(false);
}

// -1 means that there is no usable code, and sourceName shows it as None. The number 6.0 gives 6,
// while 6.5 or 1e10 gives -1.
int PQRMProtocol::findIntValue(const QJsonArray &values, const QString &id)
{
    QJsonObject data;
    if (!findData(values, id, &data))
        return -1;
    const QJsonValue v = data.value(QLatin1String("intValue"));
    if (!v.isDouble())
        return -1;
    const double d = v.toDouble();
    // Only an integral number that an int holds is a code.
    if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        return -1;
    return int(d);
}

// The replies build on one another: the strategy creates the four inputs, the priorities fill
// their sources, the matrix creates the four outputs and the last reply sets their flags. The list
// sizes are checked because indexing a shorter list would run past its end. For the standby keys
// nothing is stored.
bool PQRMProtocol::parseReply(const QJsonObject &document, const QString &key)
{
    const QJsonArray values = replyValues(document);
    if (values.isEmpty())
        return false;
    if (key == kBackupStrategy) {
        for (int n = 0; n < 4; ++n) {
            QrmInputStatus input =
                backupStrategyFromFlags(findBoolValue(values, strategyId(n, kStrategyLeaves[0])),
                                        findBoolValue(values, strategyId(n, kStrategyLeaves[1])),
                                        findBoolValue(values, strategyId(n, kStrategyLeaves[2])));
            input.index = n;
            m_status.inputs.append(input);
        }
    } else if (key == kInputPriorities) {
        if (m_status.inputs.size() == 4) {
            for (int i = 0; i < 4; ++i) {
                // Priorities missing from the reply, such as 1 to 3 of a forced input, become -1.
                // Each input thus still gets four sources, and a source's place in the list stays
                // its priority.
                for (int k = 0; k < 4; ++k)
                    m_status.inputs[i].sources.append(
                        sourceName(findIntValue(values, sourcePriorityId(i, k))));
            }
        }
    } else if (key == kMatrixSelection) {
        if (m_status.inputs.size() == 4) {
            for (int c = 0; c < 4; ++c) {
                QrmOutputStatus output;
                for (int m = 0; m < 4; ++m) {
                    // The value is a mute, so false means routed: with Mute-0 false and the other
                    // three true, the output lists input 0 alone.
                    if (!findBoolValue(values, matrixId(c, m)))
                        output.routedInputs.append(m);
                }
                m_status.outputs.append(output);
            }
        }
    } else if (key == kPilotToneFaults) {
        bool flags[4][4];
        for (int f = 0; f < 4; ++f) {
            for (int c = 0; c < 4; ++c)
                flags[f][c] = findBoolValue(values, outputEnableId(c, kOutputFeatures[f]));
        }
        if (m_status.outputs.size() == 4) {
            for (int c = 0; c < 4; ++c) {
                QrmOutputStatus &output = m_status.outputs[c];
                output.pilotToneGeneratorEnabled = flags[0][c];
                output.pilotToneEnabled = flags[1][c];
                output.loadMonitorEnabled = flags[2][c];
                output.nominalImpedanceEnabled = flags[3][c];
            }
        }
    }
    return true;
}

// Ends a read chain once both kinds of readings are there, or fails it at the timeout. The
// received flags stay set after a read, so a later one finishes at its first tick with the newest
// readings, unless the stream has dropped meanwhile.
void PQRMProtocol::waitForReadings(const ChainPtr &chain)
{
    if (m_waitingForReadings) {
        deliverOutcome(chain, false, QStringLiteral("Waiting for meter Data"));
        return;
    }
    // Timers instead of a nested loop: a reload may delete this protocol in
    // the meantime, and with it these children; nothing is delivered then.
    auto *pTick = new QTimer(this);
    auto *pTimeout = new QTimer(this);
    pTick->setInterval(m_nReadingsTickMs);
    pTimeout->setSingleShot(true);
    pTimeout->setTimerType(Qt::PreciseTimer);
    pTimeout->setInterval(m_nReadingsTimeoutMs);
    // Stopping both timers first lets only one of them end the wait. deleteLater is needed because
    // this runs inside the slot of one of them.
    auto finish = [this, pTick, pTimeout, chain](bool readingsComplete) {
        pTick->stop();
        pTimeout->stop();
        pTick->deleteLater();
        pTimeout->deleteLater();
        if (!readingsComplete) {
            deliverOutcome(chain, false, QStringLiteral("Waiting for meter Data"));
            return;
        }
        // Parsed before the outcome is delivered, because deliverOutcome may start a queued read,
        // which clears the status.
        parseMeters(m_lastMeters);
        parseSlows(m_lastSlows);
        deliverOutcome(chain, true, QString());
    };
    connect(pTick, &QTimer::timeout, this, [this, finish] {
        if (m_metersReceived && m_slowsReceived)
            finish(true);
    });
    connect(pTimeout, &QTimer::timeout, this, [finish] { finish(false); });
    pTick->start();
    pTimeout->start();
}

// Success shows as an empty error text; the reply text is empty either way. If another read is
// queued, it clears the status as soon as it starts, so this result is then readable only until
// setReplyText returns.
void PQRMProtocol::deliverOutcome(const ChainPtr &chain, bool success, const QString &text)
{
    if (chain->ended)
        return;
    chain->ended = true;
    const QPointer<PQRMProtocol> self(this);
    // A request deleted by its owner is skipped, yet the queue below still moves on.
    if (TText *pRequest = chain->request) {
        pRequest->setErrorText(success ? QString() : text);
        pRequest->setReplyText(QString());
    }
    // The outcome's slot may have deleted this protocol.
    if (!self || chain->kind != 1)
        return;
    m_readChainRunning = false;
    if (!m_queuedReads.isEmpty())
        startReadChain(m_queuedReads.takeFirst());
}

// Cuts two characters and keeps the bracket, so 42["x",{}] becomes ["x",{}], a complete JSON
// array. Other text gives an empty string, which onWebSocketMessage drops without a log entry.
QString PQRMProtocol::stripEventPrefix(const QString &text)
{
    if (!text.startsWith(QLatin1String("42[")))
        return QString();
    return text.mid(2);
}

// Expects an array whose second element is an object holding payload, then readings, then meters
// or slows; the first element is not looked at. A message that breaks off earlier on this path
// leaves the stored readings unchanged.
void PQRMProtocol::onWebSocketMessage(const QString &text)
{
    const QString stripped = stripEventPrefix(text);
    if (stripped.isEmpty())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stripped.toUtf8());
    if (document.isNull() || !document.isArray()) {
        qCWarning(lcProtocols).noquote()
            << "Invalid JSON Received from WebSocket: " + stripped << text;
        return;
    }
    const QJsonArray event = document.array();
    if (event.size() <= 1 || !event.at(1).isObject()) {
        qCWarning(lcProtocols).noquote()
            << "Unexpected JSON structure obtained from WebSocket: " + stripped;
        return;
    }
    const QJsonObject body = event.at(1).toObject();
    if (!body.contains(QLatin1String("payload"))) {
        qCWarning(lcProtocols).noquote()
            << "WebSocket JSON does not have payload member: " + stripped;
        return;
    }
    if (!body.value(QLatin1String("payload")).isObject()) {
        qCWarning(lcProtocols).noquote()
            << "WebSocket payload member is not an object: " + stripped;
        return;
    }
    const QJsonObject payload = body.value(QLatin1String("payload")).toObject();
    if (!payload.contains(QLatin1String("readings"))) {
        qCWarning(lcProtocols).noquote()
            << "WebSocket payload does not contain readings member: " + stripped;
        return;
    }
    if (!payload.value(QLatin1String("readings")).isObject()) {
        qCWarning(lcProtocols).noquote()
            << "WebSocket readings member is not an object." + stripped;
        return;
    }
    const QJsonObject readings = payload.value(QLatin1String("readings")).toObject();
    m_waitingForReadings = false;
    // A message replaces the stored object as a whole; nothing is merged. One that carries both
    // members counts as meters only.
    if (readings.contains(QLatin1String("meters"))) {
        m_lastMeters = readings.value(QLatin1String("meters")).toObject();
        m_metersReceived = true;
    } else if (readings.contains(QLatin1String("slows"))) {
        m_lastSlows = readings.value(QLatin1String("slows")).toObject();
        m_slowsReceived = true;
    }
}

// Forgets the readings, so a read after a dropped stream waits for new ones instead of reporting
// old values.
void PQRMProtocol::onWebsocketDisconnect()
{
    m_metersReceived = false;
    m_slowsReceived = false;
    m_lastMeters = QJsonObject();
    m_lastSlows = QJsonObject();
    emit websocketDisconnect();
}

// Fills in the live values of inputs and outputs that parseReply has already built; if there are
// not four of them, their entries are skipped. Missing arrays read as empty and leave those fields
// as they are.
void PQRMProtocol::parseMeters(const QJsonObject &meters)
{
    const QJsonArray sources = meters.value(QLatin1String("source_selection")).toArray();
    for (int i = 0; i < sources.size(); ++i) {
        const QJsonObject source = sources.at(i).toObject();
        const double peak = readDouble(source, "meter_peak_0");
        if (m_status.inputs.size() != 4 || i >= 4)
            continue;
        QrmInputStatus &input = m_status.inputs[i];
        const int selected = readInt(source, "selected_backup");
        // The number is an index into the sources by priority, so only 0 to 3 fits the four
        // entries; another value, such as -1, marks none.
        if (selected >= 0 && selected < input.sources.size()) {
            input.sources[selected].selected = true;
            input.selectedSource = selected;
        }
        input.peakLevel = float(peak);
        input.peakFraction = float(levelToFraction(double(input.peakLevel)));
        input.signalClippingActive = readBool(source, "signal_clipping_active");
        input.signalPresenceActive = readBool(source, "signal_presence_active");
    }
    m_status.dspLoadAverage =
        readDouble(meters.value(QLatin1String("dsp_tskmgr")).toObject(), "dsp_load_avg");
    const QJsonArray outputs = meters.value(QLatin1String("output_process")).toArray();
    for (int j = 0; j < outputs.size() && j < 4; ++j) {
        if (m_status.outputs.size() != 4)
            break;
        const QJsonObject meter = outputs.at(j).toObject();
        QrmOutputStatus &output = m_status.outputs[j];
        output.outputLevel = float(readDouble(meter, "meter_v_post_rms"));
        output.outputFraction = float(levelToFraction(double(output.outputLevel)));
        output.signalPresent = readInt(meter, "signal_presence") != 0;
        const double g = readDouble(meter, "user_gain_reduction_total");
        const double h = readDouble(meter, "meter_headroom");
        // The limits overlap. Without a signal_clipping flag, g = 0.995 and h = 1.0 is clipping
        // but not limiting, while g = 0.98 and h = 2.0 is limiting but not clipping.
        output.gainReductionComplete = g >= 1.0;
        output.clipping = (h <= 1.25 && g < 0.999) || readInt(meter, "signal_clipping") != 0;
        output.limiting = g < 0.99 || h <= 0.7;
    }
}

// Copies device state, output alarms, usage figures and temperatures into the status. The loops
// over outputs stop at the shorter of the two lists, and absent numbers read as 0.
void PQRMProtocol::parseSlows(const QJsonObject &slows)
{
    const QJsonObject state = slows.value(QLatin1String("ext_state")).toObject();
    m_status.standby = readInt(state, "standby");
    m_status.mains = readInt(state, "mains");
    m_status.fan = readInt(state, "fan");
    m_status.hardwareFault = readInt(state, "generic_hw_fault");
    m_status.powerSupply = readInt(state, "power_supply");

    const QJsonArray channels = slows.value(QLatin1String("output_channels")).toArray();
    for (int i = 0; i < channels.size() && i < m_status.outputs.size(); ++i) {
        const QJsonObject channel = channels.at(i).toObject();
        QrmOutputStatus &output = m_status.outputs[i];
        output.thermalLimiting = readBool(channel, "protection_thermal_limiting");
        output.protection = readBool(channel, "protection");
        output.protectionUnrecoverable = readBool(channel, "protection_unrecoverable");
        // The alarms are the reverse of what is sent: true clears the alarm, while false or an
        // absent member raises it.
        output.pilotToneVoltageAlarm = !readBool(channel, "pilot_tone_voltage");
        output.loadAlarm = !readBool(channel, "load_monitor");
    }

    const QJsonObject arm = slows.value(QLatin1String("arm_info_slow")).toObject();
    m_status.cpuUsage = readInt(arm, "cpu_usage");
    m_status.memoryUsage = readInt(arm, "memory_usage");
    m_status.diskUsage = readInt(arm, "disk_usage");
    m_status.memoryFreeMb = readDouble(arm, "memory_free_mb");
    m_status.diskFreeMb = readDouble(arm, "disk_free_mb");

    if (m_status.outputs.size() == 4) {
        const QJsonArray ampli = slows.value(QLatin1String("ampli")).toArray();
        // The first element fills temperature12 and later ones temperature34, so with more than
        // two the last one counts. Peaks of 41 and 44 average to 42.5 and are stored as 42.
        for (int k = 0; k < ampli.size(); ++k) {
            const QJsonObject element = ampli.at(k).toObject();
            const double t =
                (readDouble(element, "temp_ch_a_peak") + readDouble(element, "temp_ch_b_peak"))
                * 0.5;
            // Truncated toward zero; a sum beyond an int's range reads as 0.
            const int whole = std::fabs(t) < 2147483647.0 ? int(t) : 0;
            if (k == 0)
                m_status.temperature12 = whole;
            else
                m_status.temperature34 = whole;
        }
    }

    m_status.energySave =
        readBool(slows.value(QLatin1String("conf_slow")).toObject(), "dip_switch_energy_save");

    const QJsonArray process = slows.value(QLatin1String("output_process")).toArray();
    for (int j = 0; j < process.size() && j < m_status.outputs.size(); ++j) {
        const QJsonObject element = process.at(j).toObject();
        QrmOutputStatus &output = m_status.outputs[j];
        // One decimal, with a dot in any locale: 7.96 becomes "8.0", and a missing reading "0.0".
        output.pilotToneImpedanceText =
            QString::number(readDouble(element, "pilot_tone_detection_impedence_rms"), 'f', 1);
        output.nominalImpedanceText =
            QString::number(readDouble(element, "detection_nominal_impedence_rms"), 'f', 1);
        output.pilotToneLevelText =
            QString::number(readDouble(element, "pilot_tone_detection_rms"), 'f', 1);
        output.nominalImpedanceAlarm = !readBool(element, "detected_nominal_impedence");
    }
}

// Three of the eight flag combinations set a mode; the other five, for example enable alone, leave
// the defaults of QrmInputStatus in place. requestInputPriorities uses the mode to decide how many
// priorities to ask for.
QrmInputStatus PQRMProtocol::backupStrategyFromFlags(bool enable, bool pilotTone,
                                                     bool customThreshold)
{
    QrmInputStatus input;
    if (!enable && !pilotTone && !customThreshold) {
        input.mode = QrmInputStatus::BackupForce;
        input.modeName = QStringLiteral("Force");
    } else if (enable && !pilotTone && customThreshold) {
        input.mode = QrmInputStatus::BackupSignalPresence;
        input.modeName = QStringLiteral("SignalPresence");
    } else if (enable && pilotTone && !customThreshold) {
        input.mode = QrmInputStatus::BackupPilotTone;
        input.modeName = QStringLiteral("PilotTone");
    }
    return input;
}

// Even codes from 0 to 14 index the table by half: 4 gives names[2], "Analog 2". Odd codes, those
// above 14 and those below -1 become Undefined. The raw code is kept in each case.
QrmSourceEntry PQRMProtocol::sourceName(int code)
{
    static const char *const names[] = {"Analog 1", "Dante 1", "Analog 2", "Dante 2",
                                        "Analog 3", "Dante 3", "Analog 4", "Dante 4"};
    QrmSourceEntry entry;
    entry.code = code;
    if (code == -1)
        entry.name = QStringLiteral("None");
    else if (code >= 0 && code <= 14 && code % 2 == 0)
        entry.name = QLatin1String(names[code / 2]);
    else
        entry.name = QStringLiteral("Undefined");
    return entry;
}

double PQRMProtocol::levelToFraction(double level)
{
    // Also catches NaN: a reading that is no positive number shows an empty bar.
    if (!(level > 0.0))
        return 0.0;
    // A level of 40 gives d = 0 and a full bar of 1.0. A level of 4 gives about -20 times 0.833 =
    // -16.7, so the fraction is (50 - 16.7) / 50, about 0.67. Below a level of roughly 0.04, d
    // falls under -50 and the bar is empty.
    const double d = 20.0 * std::log10(level / 40.0) * 0.8328567561957783;
    if (d > 0.0)
        return 1.0;
    if (d > -50.0)
        return (d + 50.0) / 50.0;
    return 0.0;
}
