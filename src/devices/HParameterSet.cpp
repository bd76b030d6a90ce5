#include "HParameterSet.h"
#include "CParameter.h"

HParameterSet::HParameterSet() = default;

HParameterSet::~HParameterSet() = default;

HNode *HParameterSet::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

void HParameterSet::adjustControlName(QString &controlName)
{
    // Every control of the template is read.
    controlName.clear();
}

QString HParameterSet::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HParameterSet::category() const
{
    return tr("ParameterSets");
}

CParameter *HParameterSet::findParameter(HNode *pNode, const QString &name)
{
    if (!pNode)
        return nullptr;
    for (CParameter *pParameter : std::as_const(pNode->parameters())) {
        if (pParameter->text() == name)
            return pParameter;
    }
    return nullptr;
}
