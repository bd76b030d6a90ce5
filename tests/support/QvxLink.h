#pragma once
#include "PQVXProtocol.h"
#include "ProcessorPeer.h"
#include "support/PatientTcpClient.h"

#include <QHostAddress>
#include <QObject>
#include <QTest>

// The processor protocol on a TCP client, talking to the simulator. Requests
// wait long for their replies; a test of the reply time-out sets
// client.replyTimeoutMs to 0 for the protocol's own.
struct QvxLink
{
    explicit QvxLink(const char *address)
        : address(QString::fromLatin1(address))
    {
        client.replyTimeoutMs = PatientTcpClient::LongReplyWaitMs;
        client.setProtocol(&protocol);
        client.setAddress(this->address);
        protocol.setInterface(&client);
        protocol.setModel(&model);
    }
    bool connect()
    {
        return peer.listen(address) && (client.setPort(peer.port()), client.open())
               && QTest::qWaitFor([this] { return peer.openConnections() == 1; });
    }

    QHostAddress address;
    QObject model; // stands for the application's model that drives the protocol
    ProcessorPeer peer;
    PQVXProtocol protocol;
    PatientTcpClient client;
};
