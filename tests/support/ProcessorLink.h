#pragma once
#include "ITcpClientThread.h"
#include "ProcessorPeer.h"
#include "support/PatientTcpClient.h"
#include "support/RecordingProtocol.h"

#include <QTest>

// A TCP client with a recording protocol and the simulated processor it
// talks to, on an address of the test's own. The client goes first. The
// client's requests wait as long as asked unless a test sets
// client.replyTimeoutMs.
struct ProcessorLink
{
    explicit ProcessorLink(const char *address)
        : address(QString::fromLatin1(address))
    {
        client.setProtocol(&protocol);
        client.setAddress(this->address);
    }

    // The peer listens (on port, or one the system chooses) and the client
    // is pointed at it.
    bool listen(quint16 port = 0)
    {
        if (!peer.listen(address, port))
            return false;
        client.setPort(peer.port());
        return true;
    }
    // Connected, and the peer has taken the connection.
    bool connect()
    {
        return listen() && client.open() && client.state() == Running
               && QTest::qWaitFor([this] { return peer.openConnections() == 1; });
    }

    // Unless a test is about the reply time-out, the peer's answer never races
    // it: the peer answers on the test's thread, which a busy machine stalls.
    int send(const QByteArray &bytes, int mode, const QByteArray &prefix = QByteArray(),
             int timeoutMs = PatientTcpClient::LongReplyWaitMs)
    {
        return client.send(bytes.constData(), int(bytes.size()), mode, prefix.constData(),
                           timeoutMs);
    }

    QHostAddress address;
    ProcessorPeer peer;
    RecordingProtocol protocol;
    PatientTcpClient client;
};
