#include "HNVALink.h"

HNVALink::HNVALink()
    : HAudioIO(QString(), LinkDirection)
{
    m_ioCategory = tr("Digital I/O");
}

HNVALink::~HNVALink() = default;
