#include "HGroup.h"

HGroup::HGroup() = default;

HGroup::~HGroup() = default;

HNode *HGroup::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

QString HGroup::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HGroup::category() const
{
    return tr("Groups");
}
