#pragma once
#include "ITcpClient.h"
#include "PQVXProtocol.h"
#include "ProcessorPeer.h"

#include <QHostAddress>
#include <QObject>
#include <QTest>

// The processor protocol on a TCP client, talking to the simulator.
struct QvxLink
{
    explicit QvxLink(const char *address)
        : address(QString::fromLatin1(address))
    {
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
    ITcpClient client;
};
