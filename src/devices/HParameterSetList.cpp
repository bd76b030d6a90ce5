#include "HParameterSetList.h"

HParameterSetList::HParameterSetList() = default;

HParameterSetList::~HParameterSetList() = default;

HNode *HParameterSetList::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

void HParameterSetList::adjustControlName(QString &controlName)
{
    // Every control of the template is read.
    controlName.clear();
}

QString HParameterSetList::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HParameterSetList::category() const
{
    return tr("ParameterSetLists");
}
