#pragma once
#include "HNode.h"

// One processing block of a processor; the node for every type the factory
// does not name.
class HBlock : public HNode
{
    Q_OBJECT
public:
    HBlock();
    ~HBlock() override;

    QString category() const override;
};
