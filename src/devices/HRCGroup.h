#pragma once
#include "HComposite.h"

// A room-combining group; its children are its rooms.
class HRCGroup : public HComposite
{
    Q_OBJECT
public:
    HRCGroup();
    ~HRCGroup() override;

    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    QString getFolder() const override;
    QString category() const override;
};
