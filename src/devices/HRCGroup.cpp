#include "HRCGroup.h"

HRCGroup::HRCGroup()
{
    m_title = tr("RCGroup");
    m_typeNumber = QStringLiteral("0");
}

HRCGroup::~HRCGroup() = default;

HNode *HRCGroup::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

QString HRCGroup::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HRCGroup::category() const
{
    return tr("RCGroups");
}
