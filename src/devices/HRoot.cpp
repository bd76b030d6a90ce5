#include "HRoot.h"

HRoot::HRoot() = default;

HRoot::~HRoot() = default;

void HRoot::clearUsed() {}

bool HRoot::deleteIfTemporary()
{
    return false;
}

void HRoot::buildModel(QStandardItemModel *) {}
