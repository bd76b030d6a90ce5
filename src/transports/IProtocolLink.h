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
};
