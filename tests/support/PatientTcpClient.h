#pragma once
#include "ITcpClient.h"

// A TCP client whose requests wait replyTimeoutMs for their answers instead
// of what the protocol asked, for tests the reply time-out is not about: the
// peer answers on the test's thread, and a 200 ms wait that a busy machine
// outlasts would write the request again and change what the peer counts.
class PatientTcpClient : public ITcpClient
{
public:
    // Long enough for any stall; a wait for a silent peer still ends.
    static constexpr int LongReplyWaitMs = 30000;

    // 0: as the protocol asks.
    int replyTimeoutMs = 0;

    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override
    {
        return ITcpClient::send(pData, count, mode, pExpected,
                                replyTimeoutMs > 0 ? replyTimeoutMs : timeoutMs);
    }
};
