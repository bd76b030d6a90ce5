#pragma once
#include <QByteArray>

// One request waiting in a client's queue for its dispatch.
struct IDispatchRequest
{
    int mode = 2; // a ReplyMode
    QByteArray data;
    QByteArray expectedPrefix;
    int timeoutMs = 200;
};
