#pragma once
#include "HNode.h"

// A list naming several parameter sets.
class HParameterSetList : public HNode
{
    Q_OBJECT
public:
    HParameterSetList();
    ~HParameterSetList() override;

    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    void adjustControlName(QString &controlName) override;
    QString getFolder() const override;
    QString category() const override;
};
