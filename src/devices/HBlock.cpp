#include "HBlock.h"

HBlock::HBlock() = default;

HBlock::~HBlock() = default;

QString HBlock::category() const
{
    return tr("Blocks");
}
