/*
 * Supplies the do-nothing defaults of a device protocol: requests are refused with false, an
 * incoming reply is not consumed, and resets and timeouts pass without effect. The transport and
 * model pointers are the state kept here; setInterface and setModel store them, and the address
 * and connection queries read the transport.
 */
#include "PProtocol.h"
#include "IInterface.h"

PProtocol::PProtocol() = default;

PProtocol::~PProtocol() = default;

bool PProtocol::sendValue(TTransform *)
{
    return false;
}

bool PProtocol::requestValue(TTransform *)
{
    return false;
}

bool PProtocol::requestList(const QList<TTransform *> &)
{
    return false;
}

bool PProtocol::sendFile(const QString &)
{
    return false;
}

bool PProtocol::receiveFile(const QString &)
{
    return false;
}

bool PProtocol::processReply(const QByteArray &, const QString &)
{
    return false;
}

void PProtocol::onReplyTimeout(const QString &) {}

QString PProtocol::typeName() const
{
    return QStringLiteral("----");
}

void PProtocol::setInterface(IInterface *pInterface)
{
    m_pInterface = pInterface;
}

void PProtocol::setModel(QObject *pModel)
{
    m_pModel = pModel;
}

void PProtocol::reset() {}

bool PProtocol::subscriptionsActive() const
{
    return false;
}

void PProtocol::requestMeterStatus(TTransform *) {}

QString PProtocol::interfaceAddress() const
{
    return m_pInterface ? m_pInterface->addressString() : QString();
}

// Without a transport this is false, so the null pointer is not followed.
bool PProtocol::isInterfaceConnected() const
{
    return m_pInterface && m_pInterface->isConnected();
}

void PProtocol::deferPolling()
{
    emit valueWritten();
}

bool PProtocol::onOnlineStateChanged(bool)
{
    return false;
}
