#include "PProtocol.h"

PProtocol::PProtocol() = default;

PProtocol::~PProtocol() = default;

QString PProtocol::typeName() const
{
    return QStringLiteral("----");
}

void PProtocol::setInterface(IInterface *pInterface)
{
    m_pInterface = pInterface;
}

void PProtocol::setModel(MModel *pModel)
{
    m_pModel = pModel;
}

bool PProtocol::onOnlineStateChanged(bool online)
{
    Q_UNUSED(online);
    return false;
}
