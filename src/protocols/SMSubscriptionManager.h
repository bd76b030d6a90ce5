#pragma once
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ITcpClient.h"

class IInterface;
class RoutingInfo;
class TTransform;

// The processor protocol's registry: every request is filed under the key by
// which its reply is recognised, with the transform that wants the reply.
// It decides whether a request polls, subscribes or sends nothing, finds the
// transforms waiting for a reply line, sends the subscription probe and
// withdraws the subscriptions on a reset.
class SMSubscriptionManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProbeId = 999;

    SMSubscriptionManager();
    ~SMSubscriptionManager() override;

    // "POLL", "SUB" or the empty text (send nothing).
    QString subscribe(const QString &text, int form, TTransform *pTarget, const QString &name);
    // The registrations filed under the line's key, newest first.
    QList<RoutingInfo *> dispatchReply(const QString &line) const;
    void unsubscribeAll(bool sendUnsubscribe);
    void attachClient(IInterface *pTransport);
    void setMode(bool on) { m_bSubscribeMode = on; }
    bool mode() const { return m_bSubscribeMode; }

    bool isFiled(const QString &key) const { return m_Routes.contains(key); }
    int keyCount() const { return int(m_Routes.size()); }
    int registrationCount() const;
    // The key of a reply line by the device's reply forms; empty for none.
    static QString replyKey(const QString &line);

public slots:
    void onConnectionActive();
    void onSelectedZoneChanged();

private slots:
    void forgetTarget(QObject *pTarget);

private:
    void file(const QString &key, int form, TTransform *pTarget, const QString &name);
    QString keyFor(const QString &line) const;

    // Newest registration first under each key; the registry owns them.
    QHash<QString, QList<RoutingInfo *>> m_Routes;
    // Guarded: a chassis may let its transport go before its protocol.
    QPointer<ITcpClient> m_pClient;
    bool m_bSubscribeMode = false;
    // Keys of each transform, so a destroyed one leaves the registry at once.
    QMultiHash<QObject *, QString> m_KeysOfTarget;
};
