#pragma once
#include "IDispatchClient.h"

#include <QAbstractSocket>
#include <QElapsedTimer>

class IUDPClientThread;
class QUdpSocket;

// Datagram transport of the loudspeaker array: one carriage-return
// terminated command (or batch of them) per datagram to the device's
// address and port, from a local port the system picks. Replies are
// accepted only from that address (from any of its ports: an array may
// answer from another than it listens on), and only while a request waits
// for one; anything else is counted and dropped.
class IUDPClient : public IDispatchClient
{
    Q_OBJECT
public:
    // Failed attempts are counted from 0 to 12, then start again.
    static constexpr int ErrorCountWrap = 13;

    IUDPClient();
    ~IUDPClient() override;

    bool open() override;
    bool close() override;
    bool isOpen() const override { return m_pUDPSocket != nullptr; }
    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override;
    QString stateText() const override;
    void dump() override;
    QString typeName() const override;

    // One datagram as read from the socket, with its sender.
    void takeDatagram(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);

    IUDPClientThread *dispatcher() const;
    QUdpSocket *socket() const { return m_pUDPSocket; }
    quint16 localPort() const;
    // Datagrams from any address but the device's.
    qint64 foreignDatagrams() const { return m_nForeignDatagrams; }
    // Datagrams from the device that arrived while no request waited for one.
    qint64 unaskedDatagrams() const { return m_nUnaskedDatagrams; }

public slots:
    void dataReady();
    void error(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void onMessageSendError(const QByteArray &bytes) override;
    // Written by the dispatch: one datagram to the device.
    void onSendMessage(const QByteArray &bytes, quint32 &bytesWritten) override;

private:
    bool fromDevice(const QHostAddress &sender) const;

    QUdpSocket *m_pUDPSocket = nullptr;
    qint64 m_nForeignDatagrams = 0;
    qint64 m_nUnaskedDatagrams = 0;
    QElapsedTimer m_foreignLogged;
};
