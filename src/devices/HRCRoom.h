#pragma once
#include "HNode.h"

// One room of a room-combining group.
class HRCRoom : public HNode
{
    Q_OBJECT
public:
    HRCRoom();
    ~HRCRoom() override;

    QString getFolder() const override;
    QString category() const override;
};
