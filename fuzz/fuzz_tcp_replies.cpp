// Feeds a device's bytes, cut into reads, through the TCP client's receive
// buffer and its dispatch: reads become replies, replies are checked against
// the request in flight, text replies reach a protocol line by line.
// Input: the first byte picks the request's reply mode (bits 0-1), the
// subscription mode (bit 2) and whether no request is made at all (bit 3),
// so that every byte arrives unasked; every 0xff byte after it ends one read.
// As the client does, replies nothing waits for are counted, not listed: the
// list must never hold more than one read's worth once the dispatch ran.

#include "IInterface.h"
#include "ITcpClientThread.h"
#include "ITcpReplyBuffer.h"
#include "PProtocol.h"

#include "TransportFuzz.h"

#include <QSemaphore>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class LineChecker : public PProtocol
{
public:
    bool processReply(const QByteArray &reply, const QString &) override
    {
        // The dispatch splits at every CR: none may reach the protocol.
        if (reply.contains('\r'))
            std::abort();
        return true;
    }
};

constexpr int Cap = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TransportFuzz::application();
    const uint8_t flags = data[0];
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QList<TcpRequest> requests;
    QSemaphore requestCount;
    QList<QByteArray> replies;
    QSemaphore replyCount;
    LineChecker protocol;
    ITcpClientThread dispatch;
    dispatch.setQueues(&requests, &requestCount, &replies, &replyCount);
    dispatch.setProtocol(&protocol);
    dispatch.setSubscriptionMode(flags & 0x04);
    QObject::connect(&dispatch, &ITcpClientThread::sendMessage, &dispatch,
                     [](const QByteArray &bytes, quint32 &written) { written = quint32(bytes.size()); });
    dispatch.onStartMessageProcessing();
    const int modes[] = {WaitAck, WaitText, NoReply, WaitText};
    if (!(flags & 0x08)) {
        requests.append(TcpRequest{modes[flags & 0x03], "GA\"g\">1\r", "GA\"g\">1=", 200});
        requestCount.release();
    }
    QMetaObject::invokeMethod(&dispatch, "onDispatch", Qt::DirectConnection);

    ITcpReplyBuffer buffer;
    buffer.setCap(Cap);
    for (const QByteArray &read : input.split(char(0xff))) {
        const QList<QByteArray> made = buffer.append(read);
        if (made.size() > ITcpReplyBuffer::MaxReplies)
            std::abort();
        const bool wanted = dispatch.wantsReplies();
        for (const QByteArray &reply : made) {
            if (reply.contains(';'))
                std::abort();
            if (!wanted)
                continue; // counted by the client, never listed
            replies.append(reply);
            replyCount.release();
        }
        if (buffer.pendingSize() > Cap)
            std::abort();
        dispatch.onReplyReady();
        QMetaObject::invokeMethod(&dispatch, "onDispatch", Qt::DirectConnection);
        // The count of replies always mirrors the list.
        if (replyCount.available() != replies.size())
            std::abort();
        // Nothing piles up from read to read.
        if (replies.size() > ITcpReplyBuffer::MaxReplies)
            std::abort();
    }
    // Without a request nothing is ever listed.
    if ((flags & 0x08) && !(flags & 0x04) && !replies.isEmpty())
        std::abort();
    dispatch.onQuitMessageProcessing();
    return 0;
}
