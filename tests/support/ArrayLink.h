#pragma once
// A simulated array on its own 127.0.42.y with the builder's side of it: the
// datagram client and the array protocol bound to each other, with shorter
// reply times than the device's so that give-ups come quickly.

#include "ArrayPeer.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "PKVL40RProtocol.h"
#include "TText.h"

#include <QSignalSpy>
#include <memory>

struct ArrayLink
{
    static constexpr int TimeoutMs = 40;

    explicit ArrayLink(int last, bool openClient = true)
    {
        listening = peer.listen(QHostAddress(QStringLiteral("127.0.42.%1").arg(last)));
        client.setProtocol(&protocol);
        client.setAddress(peer.address());
        client.setPort(peer.port());
        protocol.setInterface(&client);
        protocol.setReplyTimeoutMs(TimeoutMs);
        if (openClient)
            opened = client.open();
    }
    bool ready() const { return listening && opened; }

    ArrayPeer peer;
    PKVL40RProtocol protocol;
    IUDPClient client;
    bool listening = false;
    bool opened = false;
};

// A request object as the dashboard makes it, with what reached it.
struct Request
{
    explicit Request(int kind, const QString &value = QString())
    {
        text->setRequestKind(kind);
        if (!value.isEmpty())
            text->setValueText(value);
        QObject::connect(text.get(), &TTransform::replyValueReady, text.get(), [this] {
            QString reply;
            text->replyText(reply);
            replies << reply;
            errors << text->errorText();
        });
    }
    QString reply() const { return replies.value(0); }
    QString error() const { return errors.value(0); }

    std::unique_ptr<TText> text = std::make_unique<TText>();
    QStringList replies;
    QStringList errors;
};
