#pragma once
#include "HNode.h"

// One parameter set of the main processor.
class HParameterSet : public HNode
{
    Q_OBJECT
public:
    HParameterSet();
    ~HParameterSet() override;

    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    void adjustControlName(QString &controlName) override;
    QString getFolder() const override;
    QString category() const override;

    // The first parameter of a node's list with this text; null when none.
    static CParameter *findParameter(HNode *pNode, const QString &name);
};
