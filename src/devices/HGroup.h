#pragma once
#include "HNode.h"

// One control group of the design, attached to the main processor.
class HGroup : public HNode
{
    Q_OBJECT
public:
    HGroup();
    ~HGroup() override;

    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    QString getFolder() const override;
    QString category() const override;
};
