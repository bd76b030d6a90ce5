#pragma once
#include <QByteArray>

// One request waiting in a UDP client's queue.
struct UdpRequest
{
    int mode = 1; // a ReplyMode
    QByteArray data;
    QByteArray expectedPrefix;
    int timeoutMs = 200;
};
