#pragma once
// A simulated array on its own 127.0.42.y with the builder's side of it: the
// datagram client and the array protocol bound to each other. Nothing times
// out unless a test shortens the reply time for the requests it makes next.

#include "ArrayPeer.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "PKVL40RProtocol.h"
#include "TText.h"
#include "support/ArrayTimeouts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <memory>

struct ArrayLink
{
    explicit ArrayLink(int last, bool openClient = true)
    {
        listening = peer.listen(QHostAddress(QStringLiteral("127.0.42.%1").arg(last)));
        client.setProtocol(&protocol);
        client.setAddress(peer.address());
        client.setPort(peer.port());
        protocol.setInterface(&client);
        protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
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

// Wall-clock times of events, taken on the thread that causes them, in
// nanoseconds. With a client, each datagram it writes is marked as it is
// written, before its reply time starts.
struct EventTimes
{
    explicit EventTimes(IUDPClient *pClient = nullptr)
    {
        wall.start();
        if (pClient)
            QObject::connect(
                pClient->dispatcher(), &IDispatchThread::sendMessage, &context,
                [this](const QByteArray &) { mark(); }, Qt::DirectConnection);
    }
    void mark() { wallNs << wall.nsecsElapsed(); }
    qsizetype size() const { return wallNs.size(); }
    // From mark i - 1 to mark i, in milliseconds.
    double gapMs(qsizetype i) const { return double(wallNs.at(i) - wallNs.at(i - 1)) / 1e6; }

    QElapsedTimer wall;
    QObject context;
    QList<qint64> wallNs;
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
