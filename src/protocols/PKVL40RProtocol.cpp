/*
 * Turns numbered requests into short text commands ended by CR and brings each reply back to the
 * request object that asked for it. initCommandTable fills the table from id to command text once;
 * sendValue sends one entry and requestList joins several into one transmission. Both file a route
 * under the expected reply prefix before the bytes go to the transport, and processReply later
 * takes that route off again and writes the reply and error text into the request. The routes are
 * the state shared by both directions and form a first-in, first-out queue per prefix.
 */
#include "PKVL40RProtocol.h"
#include "IInterface.h"
#include "IOutcomeKey.h"
#include "ProtocolsLogging.h"
#include "RoutingInfo.h"
#include "TText.h"

namespace {

const QChar CR = QLatin1Char('\r');

QString command(const QString &word, const QList<int> &numbers = {})
{
    QString text = word;
    for (int n : numbers)
        text += QLatin1Char(' ') + QString::number(n);
    return text + CR;
}

bool isVersion(int id)
{
    return id >= 18 && id <= 20;
}

} // namespace

PKVL40RProtocol::PKVL40RProtocol()
{
    initCommandTable();
}

PKVL40RProtocol::~PKVL40RProtocol() = default;

// Gives each id from 1 to 65 one entry. The ranges computed below must not overlap, because insert
// silently replaces an earlier entry with the same id.
void PKVL40RProtocol::initCommandTable()
{
    // The lambda keeps its own copy of the text, since the stored function outlives the string
    // passed in.
    auto add = [this](int id, const QString &text) {
        m_commandTable.insert(id, [text] { return text; });
    };
    const char *const plain[] = {"ARRAY",  "AUDIOLEVEL", "QINMODE",   "GBKSTG",
                                 "GINPUT", "GETSBST",    "GETSBTIME", "GCP"};
    for (int i = 0; i < 8; ++i)
        add(1 + i, command(QString::fromLatin1(plain[i])));
    for (int module = 1; module <= 3; ++module) {
        add(8 + module, command(QStringLiteral("STATUS"), {module, 1}));
        add(11 + module, command(QStringLiteral("STATUS"), {module, 0}));
        add(14 + module, command(QStringLiteral("DRIVERFAULTS"), {module}));
        add(17 + module, command(QStringLiteral("VERSION"), {module}));
        // Four ids per module from 21 on: module 2, sensor 3 gives 16 + 8 + 3 = 27, and module 3,
        // sensor 4 ends at 32.
        for (int sensor = 1; sensor <= 4; ++sensor)
            add(16 + 4 * module + sensor, command(QStringLiteral("TEMPERATURE"), {module, sensor}));
    }
    add(33, singleCommand(33, QString()));
    add(34, command(QStringLiteral("REBOOT")));
    for (int first = 1; first <= 3; ++first) {
        for (int second = 0; second <= 9; ++second)
            add(25 + 10 * first + second, command(QStringLiteral("GDATA"), {first, second}));
    }
    // This text, "GDATA ", also begins the commands 35 to 64. tablePrefixFor has to meet those
    // first, and the highest id makes sure of it.
    add(65, singleCommand(65, QString()));
}

QString PKVL40RProtocol::singleCommand(int id, const QString &valueText) const
{
    if (id == 33)
        return QStringLiteral("GDESC 1 ") + valueText + CR;
    if (id == 65)
        return QStringLiteral("GDATA ") + valueText + CR;
    return commandText(id);
}

QString PKVL40RProtocol::commandText(int id) const
{
    const auto it = m_commandTable.constFind(id);
    return it == m_commandTable.constEnd() ? QString() : it.value()();
}

QString PKVL40RProtocol::replyPrefix(int id) const
{
    const QString text = commandText(id);
    if (text.isEmpty())
        return QString();
    return (isVersion(id) ? QStringLiteral("FW ") : QString()) + text.chopped(1);
}

QByteArray PKVL40RProtocol::commandPrefixOf(const QByteArray &line) const
{
    return tablePrefixFor(QString::fromUtf8(line)).toUtf8();
}

QString PKVL40RProtocol::typeName() const
{
    return QStringLiteral("KVL40R");
}

void PKVL40RProtocol::setInterface(IInterface *pInterface)
{
    m_pInterface = pInterface;
}

// A null model is ignored and the earlier one stays, unlike in the base class, which stores
// whatever it gets.
void PKVL40RProtocol::setModel(QObject *pModel)
{
    if (pModel)
        m_pModel = pModel;
}

bool PKVL40RProtocol::onOnlineStateChanged(bool online)
{
    // Called for every array, bound control or not: the transport follows.
    if (m_pInterface) {
        if (online)
            m_pInterface->open();
        else
            m_pInterface->close();
    }
    emit onlineStateChanged(online);
    return false;
}

// True covers two cases: the transport took the request, or the transform is nothing this protocol
// sends and was skipped. False means that no transport is set or that it refused.
bool PKVL40RProtocol::sendValue(TTransform *pTransform)
{
    if (!pTransform || pTransform->typeName() != QLatin1String("Text"))
        return true;
    auto *pText = qobject_cast<TText *>(pTransform);
    if (!pText)
        return true;
    const int id = pText->requestKind();
    if (id < FirstCommand || id > LastCommand)
        return true;
    if (!m_pInterface)
        return false;
    QString value;
    pText->valueText(value);
    const QString text = singleCommand(id, value);
    // Cut from the text just built, so it includes the value: id 33 with the value Hall is filed
    // under "GDESC 1 Hall", not under the shorter prefix that replyPrefix(33) gives.
    const QString prefix = (isVersion(id) ? QStringLiteral("FW ") : QString()) + text.chopped(1);
    return sendCommand(prefix, pText, text, m_nReplyTimeoutMs);
}

bool PKVL40RProtocol::sendCommand(const QString &prefix, TText *pText, const QString &command,
                                  int timeoutMs)
{
    if (!pText)
        return false;
    pText->setRequestText(prefix);
    if (!m_pInterface)
        return false;
    // Filed before the send, so a reply that comes in during the call already finds its route.
    addRoutingInfo(prefix, pText);
    const QByteArray bytes = command.toUtf8();
    const QByteArray expected = prefix.toUtf8();
    // Non-zero once the transport took the request; the outcome comes later.
    return m_pInterface->send(bytes.constData(), int(bytes.size()), WaitText, expected.constData(),
                              timeoutMs)
           != 0;
}

// Ids 1 and 3 go out together as "ARRAY" and "QINMODE", each closed by CR, and the expected
// prefixes are listed the same way. Null and non-text transforms are skipped.
bool PKVL40RProtocol::requestList(const QList<TTransform *> &transforms)
{
    if (!m_pInterface || transforms.isEmpty())
        return false;
    QString commands;
    QString prefixes;
    for (TTransform *pTransform : transforms) {
        if (!pTransform || pTransform->typeName() != QLatin1String("Text"))
            continue;
        auto *pText = qobject_cast<TText *>(pTransform);
        if (!pText)
            continue;
        const int id = pText->requestKind();
        const QString prefix = replyPrefix(id);
        pText->setRequestText(prefix);
        commands += commandText(id);
        prefixes += prefix + CR;
        addRoutingInfo(prefix, pText);
    }
    if (commands.isEmpty())
        return false;
    const QByteArray bytes = commands.toUtf8();
    const QByteArray expected = prefixes.toUtf8();
    return m_pInterface->send(bytes.constData(), int(bytes.size()), WaitBatch, expected.constData(),
                              m_nReplyTimeoutMs)
           != 0;
}

void PKVL40RProtocol::addRoutingInfo(const QString &prefix, TText *pText)
{
    Route route;
    route.info = QSharedPointer<RoutingInfo>::create(pText->requestKind(), pText, prefix);
    route.target = pText;
    m_routes[prefix].append(route);
}

bool PKVL40RProtocol::takeRoutingInfoForReply(const QString &prefix, Route *pRoute)
{
    const auto it = m_routes.find(prefix);
    if (it == m_routes.end() || it->isEmpty())
        return false;
    // Oldest first: requests with one prefix are answered in the order sent.
    *pRoute = it->takeFirst();
    // Emptied queues are removed, so the hash does not keep growing with prefixes that contain a
    // value text.
    if (it->isEmpty())
        m_routes.erase(it);
    return true;
}

int PKVL40RProtocol::waitingFor(const QString &prefix) const
{
    return int(m_routes.value(prefix).size());
}

int PKVL40RProtocol::waitingRequests() const
{
    int count = 0;
    for (const QList<Route> &routes : m_routes)
        count += int(routes.size());
    return count;
}

// Tries the prefix as given, then two other spellings: VERSION with "FW " in front, and the prefix
// with a trailing blank, so that "GDESC 1" finds a route filed as "GDESC 1 ". True means a route
// was used up, even if its request object no longer exists.
bool PKVL40RProtocol::routeReply(const QString &reply, const QString &prefix,
                                 const QString &errorKey)
{
    Route route;
    bool found = takeRoutingInfoForReply(prefix, &route);
    if (!found && prefix.startsWith(QLatin1String("VERSION")))
        found = takeRoutingInfoForReply(QStringLiteral("FW ") + prefix, &route);
    // The forms of an empty value text end with a blank that the dispatch
    // trims off the key; without it their requests would never hear anything.
    if (!found)
        found = takeRoutingInfoForReply(prefix + QLatin1Char(' '), &route);
    if (!found) {
        qCCritical(lcProtocols)
            << "Assertion failed: getRoutingInfoForReply didnt find the request";
        const QString stars(88, QLatin1Char('*'));
        const QString empty =
            QStringLiteral(" *") + QString(84, QLatin1Char(' ')) + QStringLiteral("* ");
        qCDebug(lcProtocols).noquote() << stars;
        qCDebug(lcProtocols).noquote() << empty;
        qCDebug(lcProtocols).noquote() << " *                           Critical failiure:         "
                                          "                              * ";
        qCDebug(lcProtocols).noquote() << " *  getRoutingInfoForReply didnt find the request or "
                                          "response received after timeout  * ";
        qCDebug(lcProtocols).noquote() << " *  message " + reply + " reply prefix " + prefix
                                              + "Error type " + errorKey + "                 * ";
        qCDebug(lcProtocols).noquote() << empty;
        qCDebug(lcProtocols).noquote() << stars;
        return false;
    }
    // A request object destroyed while it waited takes its delivery with it.
    auto *pText = qobject_cast<TText *>(route.target.data());
    if (!pText)
        return true;
    // The error text goes first, so whatever reacts to the new reply text already finds the error
    // that belongs to it.
    pText->setErrorText(errorKey);
    pText->setReplyText(reply);
    return true;
}

// The lowest id wins: a reply starting with "GDATA 2 5" matches id 50 before the general "GDATA "
// of id 65.
QString PKVL40RProtocol::tablePrefixFor(const QString &reply) const
{
    for (int id = FirstCommand; id <= LastCommand; ++id) {
        const QString prefix = replyPrefix(id);
        if (!prefix.isEmpty() && reply.startsWith(prefix))
            return prefix;
    }
    return QString();
}

// The split key decides the delivery: its outcome, its error marker and the number of awaited
// prefixes. The result is true in each case; a reply without a route is only logged by routeReply.
bool PKVL40RProtocol::processReply(const QByteArray &bytes, const QString &key)
{
    const QString reply = QString::fromUtf8(bytes);
    const IOutcomeKey::Parts parts = IOutcomeKey::split(key);
    const QString &errorKey = parts.marker;
    const QStringList &entries = parts.prefixes;
    static const char lost[] = "some thing went wrong!! ideally it should never happen";
    if (parts.outcome == IOutcomeKey::Unknown) {
        // With an unknown outcome the reply's own text decides first. Only if that finds no route
        // is the reply offered to each prefix in the key.
        const QString prefix = tablePrefixFor(reply);
        if (!prefix.isEmpty()) {
            if (routeReply(reply, prefix, errorKey))
                return true;
        } else {
            qCDebug(lcProtocols) << lost;
        }
        for (const QString &entry : entries)
            routeReply(reply, entry.trimmed(), errorKey);
    } else if (!errorKey.isEmpty()) {
        for (const QString &entry : entries)
            routeReply(reply, entry.trimmed(), errorKey);
    } else if (entries.size() == 1) {
        // The reply is not compared with the prefix here; the key alone decides who gets it.
        routeReply(reply, entries.first().trimmed(), QString());
    } else {
        // Reached by a batch, and by a key without prefixes, for which the loop does nothing. An
        // entry that the reply does not begin with falls back to the table search.
        for (QString entry : entries) {
            if (entry.endsWith(CR)) {
                entry.chop(1);
                entry = entry.trimmed();
            }
            if (reply.startsWith(entry) && routeReply(reply, entry.trimmed(), QString()))
                continue;
            const QString prefix = tablePrefixFor(reply);
            if (prefix.isEmpty())
                qCDebug(lcProtocols) << lost;
            else
                routeReply(reply, prefix, QString());
        }
    }
    return true;
}
