#pragma once
#include <QByteArray>
#include <QString>

// What a transport asks of the protocol bound to it: it hands over reply
// lines and missed replies, and says when the connection dropped or came
// back. The protocols implement it; a transport knows nothing more of them.
class IProtocolLink
{
public:
    virtual ~IProtocolLink();

    // One reply line; key is empty from the TCP transport.
    virtual bool processReply(const QByteArray &reply, const QString &key) = 0;
    virtual void onReplyTimeout(const QString &expectedPrefix) = 0;
    virtual void reset() = 0;
    virtual bool onOnlineStateChanged(bool online) = 0;
    // The reply prefix of the protocol's own command that a reply line
    // begins with, empty when none does: how a transport waiting for one
    // answer tells another request's answer from text it cannot read.
    virtual QByteArray commandPrefixOf(const QByteArray &line) const;
};
