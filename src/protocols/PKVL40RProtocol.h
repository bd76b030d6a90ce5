#pragma once
#include "PProtocol.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <functional>

class RoutingInfo;
class TText;

// Protocol of the steerable loudspeaker array: short ASCII commands over the
// datagram transport, each request a text transform whose request kind is
// the command id (1 to 65). Every request is filed under the reply prefix
// that answers it; each delivery for a prefix goes to the oldest request
// still waiting for it.
class PKVL40RProtocol : public PProtocol
{
    Q_OBJECT
public:
    static constexpr int FirstCommand = 1;
    static constexpr int LastCommand = 65;
    static constexpr int ReplyTimeoutMs = 200;

    PKVL40RProtocol();
    ~PKVL40RProtocol() override;

    bool sendValue(TTransform *pTransform) override;
    bool requestList(const QList<TTransform *> &transforms) override;
    bool processReply(const QByteArray &reply, const QString &key) override;
    QByteArray commandPrefixOf(const QByteArray &line) const override;
    QString typeName() const override;
    void setInterface(IInterface *pInterface) override;
    void setModel(QObject *pModel) override;

    // The command for an id, CR included; empty for an id without entry.
    // Ids 33 and 65 give their forms with an empty value text.
    QString commandText(int id) const;
    // What the reply to that command begins with ("FW " before VERSION).
    QString replyPrefix(int id) const;
    // Requests filed under a prefix and not yet answered.
    int waitingFor(const QString &prefix) const;
    int waitingRequests() const;
    // 200 ms by default, the array's pace; tests shorten it.
    void setReplyTimeoutMs(int ms) { m_nReplyTimeoutMs = ms; }

public slots:
    bool onOnlineStateChanged(bool online) override;

private:
    struct Route
    {
        QSharedPointer<RoutingInfo> info;
        // Weak: a request object may go while its request waits.
        QPointer<TTransform> target;
    };

    void initCommandTable();
    // The text a single request sends: the table's, with the value text in
    // the two forms that take one.
    QString singleCommand(int id, const QString &valueText) const;
    bool sendCommand(const QString &prefix, TText *pText, const QString &command, int timeoutMs);
    void addRoutingInfo(const QString &prefix, TText *pText);
    // The oldest waiting registration for the prefix, taken off the table.
    bool takeRoutingInfoForReply(const QString &prefix, Route *pRoute);
    bool routeReply(const QString &reply, const QString &prefix, const QString &errorKey);
    // The first command (by id) whose reply prefix begins the text; empty when none.
    QString tablePrefixFor(const QString &reply) const;

    QHash<QString, QList<Route>> m_routes;
    QHash<int, std::function<QString()>> m_commandTable;
    int m_nReplyTimeoutMs = ReplyTimeoutMs;
};
