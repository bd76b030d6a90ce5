#pragma once
#include "IDispatchClient.h"
#include "ITcpReplyBuffer.h"
#include "UHostProbe.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QTimer>

class ITcpClientThread;
class QTcpSocket;

// TCP connection to one device: follows the socket through the connection
// states, reconnects every 1.5 s, resets after repeated message failures,
// queues requests for its dispatch and checks a silent host with ping.
class ITcpClient : public IDispatchClient
{
    Q_OBJECT
public:
    static constexpr int DefaultRetryMs = 1500;
    static constexpr int RetryWaitMs = 30;
    static constexpr int DefaultHostCheckMs = 30000;
    static constexpr int ResetAfterFailures = 12;
    // Replies waiting for the dispatch at most, in number and in bytes.
    static constexpr int MaxWaitingReplies = ITcpReplyBuffer::MaxReplies;
    static constexpr qint64 MaxWaitingReplyBytes = 1024 * 1024;

    ITcpClient();
    ~ITcpClient() override;

    bool open() override;
    bool close() override;
    bool isOpen() const override { return m_TcpSocket != nullptr; }
    void abortConnection() override;
    // How a raw stream ended on the peer's side.
    enum StreamEnd {
        StreamOpen,          // the peer has not closed its side (yet)
        StreamClosedInOrder, // the peer closed its side, and nothing was refused
        StreamReset,         // the peer reset the connection, or it broke
    };
    Q_ENUM(StreamEnd)

    // A client for one raw stream of bytes: nothing the peer says is used,
    // and the peer's end is read from the socket itself, since Qt reports an
    // orderly close and a reset as the same error. Set before open.
    void setRawStream(bool on) { m_bRawStream = on; }
    bool isRawStream() const { return m_bRawStream; }
    // What the peer did so far (raw streams only).
    StreamEnd peerEnd() const { return m_nPeerEnd; }
    // How the peer stands now, asked of the connection itself: after a write
    // that failed, a reset and an orderly close leave it in different states.
    StreamEnd probePeerEnd();
    // Bytes a raw stream's peer sent, read and dropped.
    qint64 droppedStreamBytes() const { return m_nDroppedStreamBytes; }
    // Ends a stream in order: no more writes, then whatever the peer still
    // says is read until it closes or waitMs pass, and the connection is
    // closed. Closing with unread bytes would reset it. Answers how the peer
    // ended (raw streams; otherwise StreamOpen).
    StreamEnd endStream(int waitMs);
    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override;
    bool waitForWritten(int milliseconds) override;
    QString stateText() const override;
    void dump() override;
    QString typeName() const override;
    InterfaceState state() const override { return m_nState; }
    bool subscriptionModeKnown() const override { return m_bSubscriptionModeKnown; }
    void notifyProtocol() override;
    bool subscriptionMode() const override;
    void setSubscriptionMode(bool on) override;
    void startHostStatusTimer() override;

    static QString stateText(int state);

    // The defaults are the device's pace; tests shorten them.
    void setRetryIntervalMs(int ms) { m_nRetryMs = ms; }
    void setHostCheckIntervalMs(int ms) { m_HostStatusTimer.setInterval(ms); }
    // A client that streams raw bytes must never have the probe written into
    // its stream: with the check off the timer is never armed.
    void setHostCheckEnabled(bool on);
    bool hostCheckEnabled() const { return m_bHostCheck; }
    ITcpClientThread *dispatcher() const;
    QTcpSocket *socket() const { return m_TcpSocket; }
    const ITcpReplyBuffer &receiveBuffer() const { return m_ReceiveBuffer; }
    // Replies dropped because nothing waited for them or the list was full.
    qint64 unaskedReplies() const { return m_nUnaskedReplies; }
    const QTimer &hostStatusTimer() const { return m_HostStatusTimer; }
    const QTimer &retryTimer() const { return m_RetryTimer; }

signals:
    // Each state change, for views of the connection state.
    void stateEntered(InterfaceState state);

public slots:
    void onConnected();
    void onDisconnected();
    void retry();
    void dataReady();
    void error(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void onMessageSendError(const QByteArray &bytes) override;
    void onSendMessage(const QByteArray &bytes, quint32 &bytesWritten) override;
    void onHostStatusTimerTimesout();
    void onHostProbeFinished(UHostProbe::Outcome outcome);

private:
    void advanceState();
    void setState(InterfaceState state);
    void resetConnection();
    void goOnline();
    void goOffline();
    void startRetryTimer();
    // Starts the host check (restart: even when it runs already), unless it is off.
    void armHostCheck(bool restart);
    qint64 write(const QByteArray &bytes);
    // Reads what a raw stream's peer sent, without handing Qt the end of the stream.
    void drainRawStream(bool wait, const QDeadlineTimer &deadline);
    // The same request is queued and not yet taken for sending.
    bool isWaiting(int mode, const QByteArray &bytes, const QByteArray &expected) const;

    QTcpSocket *m_TcpSocket = nullptr;
    InterfaceState m_nState = Idle;
    QTimer m_RetryTimer;
    QTimer m_HostStatusTimer;
    bool m_bSubscriptionMode = false;
    bool m_bSubscriptionModeKnown = false;
    UHostProbe *m_pHostProbe = nullptr;
    ITcpReplyBuffer m_ReceiveBuffer;
    int m_nRetryMs = DefaultRetryMs;
    bool m_bHostCheck = true;
    bool m_bRawStream = false;
    StreamEnd m_nPeerEnd = StreamOpen;
    qint64 m_nDroppedStreamBytes = 0;
    qint64 m_nUnaskedReplies = 0;
};
