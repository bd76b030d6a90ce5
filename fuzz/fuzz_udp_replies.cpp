// Feeds bytes as reply datagrams to the array's datagram client while it
// awaits a single request, a batch and a second single request for the same
// prefix: through the sender check, the dispatch and the array protocol into
// the request objects, as the dashboard makes them.
// Input: the first byte's bit 0 puts the batch first, bit 1 leaves out the
// second single request, bit 2 lets each datagram's first byte pick its
// sender (bit 0: another port of the array's address, still the array;
// bit 1: another address on the array's port); every 0xff byte ends a
// datagram, and a dispatch step (a resend, the next request) follows each.
// In the end the client gives up what still waits.
// Checks: once the client has given up what still waited, every request
// object has heard exactly one outcome and none is filed as waiting (no
// delivery is lost to another request, no batch is left unanswered); a
// network error always comes with its time-out line; the client never
// holds more than one datagram for the dispatch.

#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "PKVL40RProtocol.h"
#include "TText.h"

#include "TransportFuzz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QHostAddress ArrayAddress(QStringLiteral("127.0.42.250"));
const QHostAddress OtherAddress(QStringLiteral("127.0.42.251"));
constexpr quint16 ArrayPort = 49494;

struct Heard
{
    explicit Heard(int kind)
    {
        text.setRequestKind(kind);
        QObject::connect(&text, &TTransform::replyValueReady, &text, [this] {
            ++outcomes;
            QString reply;
            text.replyText(reply);
            if (text.errorText() == IUDPClientThread::networkErrorKey()
                && reply != QString::fromLatin1(IUDPClientThread::timeoutLine()))
                std::abort();
        });
    }
    TText text;
    int outcomes = 0;
};

IUDPClient *client()
{
    static IUDPClient *pClient = [] {
        auto *p = new IUDPClient();
        p->setAddress(ArrayAddress);
        p->setPort(ArrayPort);
        if (!p->open())
            std::abort();
        // Nothing goes on the wire: every write counts as whole.
        QObject::disconnect(p->dispatcher(), &IUDPClientThread::sendMessage, p, nullptr);
        QObject::connect(
            p->dispatcher(), &IUDPClientThread::sendMessage, p,
            [](const QByteArray &bytes, quint32 &written) { written = quint32(bytes.size()); });
        return p;
    }();
    return pClient;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TransportFuzz::application();
    const uint8_t flags = data[0];
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    IUDPClient *pClient = client();
    PKVL40RProtocol protocol;
    protocol.setInterface(pClient);
    pClient->setProtocol(&protocol);

    Heard single(8), second(8);
    std::vector<std::unique_ptr<Heard>> batch;
    for (int kind : {9, 12, 15, 18})
        batch.push_back(std::make_unique<Heard>(kind));
    QList<TTransform *> batchList;
    for (const auto &heard : batch)
        batchList << &heard->text;
    if (flags & 0x01) {
        protocol.requestList(batchList);
        protocol.sendValue(&single.text);
    } else {
        protocol.sendValue(&single.text);
        protocol.requestList(batchList);
    }
    if (!(flags & 0x02))
        protocol.sendValue(&second.text);
    // The first tick writes the first request.
    QMetaObject::invokeMethod(pClient->dispatcher(), "onDispatch", Qt::DirectConnection);

    for (QByteArray datagram : input.split(char(0xff))) {
        quint16 port = ArrayPort;
        QHostAddress sender = ArrayAddress;
        if ((flags & 0x04) && !datagram.isEmpty()) {
            if (datagram.at(0) & 1)
                port = ArrayPort + 1;
            if (datagram.at(0) & 2)
                sender = OtherAddress;
            datagram.remove(0, 1);
        }
        pClient->takeDatagram(datagram, sender, port);
        if (pClient->replyListSize() > 1)
            std::abort();
        QMetaObject::invokeMethod(pClient->dispatcher(), "onDispatch", Qt::DirectConnection);
    }
    pClient->dispatcher()->onQuitMessageProcessing();
    if (pClient->replyListSize() != 0 || pClient->queuedRequests() != 0)
        std::abort();

    std::vector<Heard *> all = {&single};
    if (!(flags & 0x02))
        all.push_back(&second);
    for (const auto &heard : batch)
        all.push_back(heard.get());
    for (Heard *heard : all) {
        if (heard->outcomes != 1)
            std::abort();
    }
    if (protocol.waitingRequests() != 0)
        std::abort();
    pClient->setProtocol(nullptr);
    return 0;
}
