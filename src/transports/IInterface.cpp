/*
 * Gives each operation of a transport a harmless default, so callers can use the base without
 * asking which kind they hold. Most defaults ignore their arguments; setProtocol does store its
 * link, and emitState reports the stored connection flag.
 */
#include "IInterface.h"
#include "TransportsLogging.h"

IInterface::IInterface() = default;

IInterface::~IInterface() = default;

bool IInterface::open()
{
    return false;
}

bool IInterface::close()
{
    return false;
}

void IInterface::ensureOpen() {}

void IInterface::forceClose() {}

// A transport that has no reset of its own falls back to its forceClose, which is virtual.
void IInterface::abortConnection()
{
    forceClose();
}

int IInterface::send(const char *, int, int, const char *, int)
{
    return 0;
}

bool IInterface::isBusy() const
{
    return false;
}

bool IInterface::waitForWritten(int)
{
    return false;
}

// Repeats the current flag to listeners even when it has not changed.
void IInterface::emitState()
{
    emit interfaceStateChanged(m_bConnected);
}

QString IInterface::stateText() const
{
    return QStringLiteral("?");
}

void IInterface::dump()
{
    qCDebug(lcTransports) << this << typeName();
}

QString IInterface::typeName() const
{
    return QStringLiteral("Null Interface");
}

QString IInterface::addressString() const
{
    return QString();
}

void IInterface::setAddress(const QHostAddress &) {}

void IInterface::setPort(int) {}

InterfaceState IInterface::state() const
{
    return Idle;
}

void IInterface::setProtocol(IProtocolLink *pProtocol)
{
    m_pProtocol = pProtocol;
}

bool IInterface::subscriptionModeKnown() const
{
    return false;
}

void IInterface::notifyProtocol() {}

bool IInterface::subscriptionMode() const
{
    return false;
}

void IInterface::setSubscriptionMode(bool) {}

void IInterface::startHostStatusTimer() {}
