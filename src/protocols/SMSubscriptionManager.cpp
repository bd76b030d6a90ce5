/*
 * Keeps a table from reply key to the registrations waiting for that reply, and a reverse table
 * from transform to keys for cleanup. subscribe() files a request and answers what to send; a
 * later reply line is reduced by keyFor() to the same key, from which dispatchReply() fetches the
 * registrations. Both sides must build identical keys, or a reply finds nobody. The two tables
 * change together in file(), unsubscribeAll() and forgetTarget().
 */
#include "SMSubscriptionManager.h"

#include "ITcpClient.h"
#include "RoutingInfo.h"
#include "TTransform.h"
#include "UWords.h"

namespace {
const QString Probe = QStringLiteral("SUB");
const QString Quote = QStringLiteral("\"");
} // namespace

SMSubscriptionManager::SMSubscriptionManager() = default;

SMSubscriptionManager::~SMSubscriptionManager()
{
    unsubscribeAll(false);
}

int SMSubscriptionManager::registrationCount() const
{
    int count = 0;
    for (const QList<RoutingInfo *> &infos : m_Routes)
        count += int(infos.size());
    return count;
}

void SMSubscriptionManager::file(const QString &key, int form, TTransform *pTarget,
                                 const QString &name)
{
    m_Routes[key].prepend(new RoutingInfo(form, pTarget, name));
    // A null target, as the probe has, gets no entry in the reverse table, so only
    // unsubscribeAll() removes its registration.
    if (pTarget) {
        if (!m_KeysOfTarget.contains(pTarget, key))
            m_KeysOfTarget.insert(pTarget, key);
        connect(pTarget, &QObject::destroyed, this, &SMSubscriptionManager::forgetTarget,
                Qt::UniqueConnection);
    }
}

QString SMSubscriptionManager::subscribe(const QString &text, int form, TTransform *pTarget,
                                         const QString &name)
{
    QString key = text.endsWith(QLatin1Char('\r')) ? text.chopped(1) : text;
    // Gives the key the trailing comma that replyKey() puts on a GRC line: "GRC 3" is filed as
    // "GRC 3,".
    if (form == 9)
        key += QLatin1Char(',');
    // The first request into an empty registry files the probe ahead of itself. The lookup below
    // must come after this, because an insertion can invalidate iterators.
    if (m_Routes.isEmpty() && text != Probe) {
        file(Probe, ProbeId, nullptr, QString());
        onConnectionActive();
    }
    const auto routes = m_Routes.constFind(key);
    if (routes == m_Routes.cend()) {
        file(key, form, pTarget, name);
        return m_bSubscribeMode ? Probe : QStringLiteral("POLL");
    }
    int position = -1;
    for (int i = 0; i < routes->size(); ++i) {
        const RoutingInfo *pInfo = routes->at(i);
        if (pInfo->m_nId == form && pInfo->m_pTarget == pTarget && pInfo->m_Name == name) {
            position = i;
            break;
        }
    }
    // In poll mode the newcomer sends nothing, because a reply to this key reaches all its
    // registrations. It now stands at position 0, though, so when the same requests are made again
    // it is the one that polls.
    if (position < 0) {
        file(key, form, pTarget, name);
        return m_bSubscribeMode ? Probe : QString();
    }
    if (!m_bSubscribeMode)
        return position == 0 ? QStringLiteral("POLL") : QString();
    if (text.startsWith(Probe))
        return Probe;
    // A request filed as X needs nothing more once SUB "X" is filed too; "S" is looked up under GS
    // instead.
    const QString subscriptionKey = text == QLatin1String("S")
                                        ? QStringLiteral("SUB \"GS\"")
                                        : QStringLiteral("SUB ") + Quote + key + Quote;
    return m_Routes.contains(subscriptionKey) ? QString() : Probe;
}

// "A=5" and "A,5" both give "A", while "A=1=2" and "A,1,2" give no key. The '=' count is tested
// before the prefixes, so it decides for GRC and GL lines as well.
QString SMSubscriptionManager::replyKey(const QString &line)
{
    // Counted, not split: a meter line carries a long list of levels.
    const qsizetype equals = line.count(QLatin1Char('='));
    if (equals == 1)
        return line.left(line.indexOf(QLatin1Char('=')));
    if (equals > 1)
        return QString();
    if (line.startsWith(QLatin1String("GRC "))) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        return (comma < 0 ? line : line.left(comma)) + QLatin1Char(',');
    }
    if (line.startsWith(QLatin1String("GL"))) {
        const QStringView slot = UWords::at(line, 1);
        return slot.isNull() ? QString() : UWords::at(line, 0) + QLatin1Char(' ') + slot;
    }
    const QStringList byComma = line.split(QLatin1Char(','));
    if (byComma.size() == 2)
        return byComma.first();
    if (byComma.size() > 2)
        return QString();
    return UWords::at(line, 1).isNull() ? QString() : UWords::at(line, 0).toString();
}

QString SMSubscriptionManager::keyFor(const QString &line) const
{
    const QString key = replyKey(line);
    // Meter slots come back in either case.
    if (line.startsWith(QLatin1String("GL")) && !key.isEmpty() && !m_Routes.contains(key)
        && !line.contains(QLatin1Char('=')))
        return key.toUpper();
    return key;
}

QList<RoutingInfo *> SMSubscriptionManager::dispatchReply(const QString &line) const
{
    const QString key = keyFor(line);
    if (key.isEmpty())
        return {};
    // The list is a copy, but the registry still owns the entries and deletes them in
    // unsubscribeAll() or when their target is destroyed.
    return m_Routes.value(key);
}

void SMSubscriptionManager::unsubscribeAll(bool sendUnsubscribe)
{
    QStringList keys = m_Routes.keys();
    keys.sort();
    for (const QString &key : std::as_const(keys)) {
        const QList<RoutingInfo *> infos = m_Routes.take(key);
        if (sendUnsubscribe && m_pClient && !infos.isEmpty()) {
            const QString name = infos.first()->m_Name.isEmpty() ? key : infos.first()->m_Name;
            // The bare "SUB" probe is too short to pass; SUB "GS" is withdrawn with UNS "GS" and
            // expects UNS "GS",yes.
            if (name.startsWith(Probe) && name.size() > 5) {
                const QString command = QStringLiteral("UNS ") + name.mid(4);
                const QByteArray bytes = (command + QLatin1Char('\r')).toUtf8();
                const QByteArray expected = QStringLiteral("%1,yes").arg(command).toUtf8();
                m_pClient->send(bytes.constData(), int(bytes.size()), WaitText,
                                expected.constData(), 200);
            }
        }
        qDeleteAll(infos);
    }
    for (auto it = m_KeysOfTarget.cbegin(); it != m_KeysOfTarget.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, &SMSubscriptionManager::forgetTarget);
    m_KeysOfTarget.clear();
}

void SMSubscriptionManager::attachClient(IInterface *pTransport)
{
    m_pClient = qobject_cast<ITcpClient *>(pTransport);
    // Filed even when the transport is no ITcpClient; a repeated call finds the existing probe and
    // adds no duplicate.
    subscribe(Probe, ProbeId, nullptr, QString());
    if (!m_pClient)
        return;
    // A client already running may not signal again, so the probe is sent here.
    if (m_pClient->state() == Running)
        onConnectionActive();
    connect(m_pClient, &ITcpClient::connectionActive, this,
            &SMSubscriptionManager::onConnectionActive, Qt::UniqueConnection);
}

void SMSubscriptionManager::onConnectionActive()
{
    if (!m_pClient || m_pClient->subscriptionModeKnown())
        return;
    static const char probe[] = "SUB\r";
    m_pClient->send(probe, 4, WaitText, "SUB", 200);
}

void SMSubscriptionManager::onSelectedZoneChanged()
{
    // This also empties the registry, so transforms must subscribe again to receive replies.
    unsubscribeAll(true);
}

void SMSubscriptionManager::forgetTarget(QObject *pTarget)
{
    // The transform is already being torn down, so its pointer serves only as an address to
    // compare.
    const QStringList keys = m_KeysOfTarget.values(pTarget);
    m_KeysOfTarget.remove(pTarget);
    for (const QString &key : keys) {
        auto routes = m_Routes.find(key);
        if (routes == m_Routes.end())
            continue;
        // Runs backwards, so removing an entry does not shift those still to be checked.
        for (qsizetype i = routes->size() - 1; i >= 0; --i) {
            if (static_cast<QObject *>(routes->at(i)->m_pTarget) == pTarget)
                delete routes->takeAt(i);
        }
        // An empty list left behind would make subscribe() treat the key as still filed.
        if (routes->isEmpty())
            m_Routes.erase(routes);
    }
}
