#pragma once
#include <QByteArray>

// One request waiting in a TCP client's queue.
struct TcpRequest
{
    int mode = 2; // a ReplyMode
    QByteArray data;
    QByteArray expectedPrefix;
    int timeoutMs = 200;
};
