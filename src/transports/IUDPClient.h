#pragma once
#include "IInterface.h"
#include "UdpRequest.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QList>
#include <QSemaphore>

class IUDPClientThread;
class QUdpSocket;

// Datagram transport of the loudspeaker array: one carriage-return
// terminated command (or batch of them) per datagram to the device's
// address and port, from a local port the system picks. Replies are
// accepted only from that address (from any of its ports: an array may
// answer from another than it listens on), and only while a request waits
// for one; anything else is counted and dropped.
class IUDPClient : public IInterface
{
    Q_OBJECT
public:
    // Failed attempts are counted from 0 to 12, then start again.
    static constexpr int ErrorCountWrap = 13;

    IUDPClient();
    ~IUDPClient() override;

    bool open() override;
    bool close() override;
    void ensureOpen() override;
    void forceClose() override;
    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override;
    QString stateText() const override;
    void dump() override;
    QString typeName() const override;
    QString addressString() const override;
    void setAddress(const QHostAddress &address) override;
    void setPort(int port) override;
    void setProtocol(IProtocolLink *pProtocol) override;

    // One datagram as read from the socket, with its sender.
    void takeDatagram(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);

    IUDPClientThread *dispatcher() const { return m_pThread; }
    QUdpSocket *socket() const { return m_pUDPSocket; }
    bool isOpen() const { return m_pUDPSocket != nullptr; }
    quint16 localPort() const;
    QHostAddress address() const { return m_Address; }
    int port() const { return m_nPort; }
    int replyListSize() const { return int(m_ReplyList.size()); }
    int queuedRequests() const { return int(m_RequestQueue.size()); }
    // Datagrams from any address but the device's.
    qint64 foreignDatagrams() const { return m_nForeignDatagrams; }
    // Datagrams from the device that arrived while no request waited for one.
    qint64 unaskedDatagrams() const { return m_nUnaskedDatagrams; }

signals:
    void startMessageProcessing();
    void quitMessageProcessing();
    void replyReady();
    void connectionActive();

public slots:
    void dataReady();
    void error(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void onMessageSendError(const QByteArray &bytes);
    // Written by the dispatch: one datagram to the device.
    void onSendMessage(const QByteArray &bytes, quint32 &bytesWritten);

private:
    bool fromDevice(const QHostAddress &sender) const;
    // Gives up every queued and waiting request: the protocol hears the network error.
    void failPending();

    QUdpSocket *m_pUDPSocket = nullptr;
    QHostAddress m_Address;
    int m_nPort = 0;
    int m_nLastSocketError = -1;
    int m_nSocketState = 0;
    IUDPClientThread *m_pThread = nullptr;
    QList<UdpRequest> m_RequestQueue;
    QSemaphore m_RequestCount;
    QList<QByteArray> m_ReplyList;
    QSemaphore m_ReplyCount;
    qint64 m_nForeignDatagrams = 0;
    qint64 m_nUnaskedDatagrams = 0;
    QElapsedTimer m_foreignLogged;
};
