#pragma once

#include "PProtocol.h"

class TTransform;

// Protocol calls of the widgets that a protocol base may not offer: such a
// base asks nothing and reports no subscriptions, as a protocol without its
// own answer does.
class WProtocolCalls
{
public:
    template<typename P>
    static void requestMeterStatus(P *protocol, TTransform *transform)
    {
        if (protocol && transform)
            meter(protocol, transform, 0);
    }

    template<typename P>
    static bool subscriptionsActive(const P *protocol)
    {
        return protocol && subscriptions(protocol, 0);
    }

private:
    template<typename P>
    static auto meter(P *protocol, TTransform *transform, int) -> decltype(protocol->requestMeterStatus(transform), void())
    {
        protocol->requestMeterStatus(transform);
    }
    template<typename P>
    static void meter(P *, TTransform *, long)
    {
    }

    template<typename P>
    static auto subscriptions(const P *protocol, int) -> decltype(bool(protocol->subscriptionsActive()))
    {
        return protocol->subscriptionsActive();
    }
    template<typename P>
    static bool subscriptions(const P *, long)
    {
        return false;
    }
};
