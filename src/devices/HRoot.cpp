#include "HRoot.h"

HRoot::HRoot() = default;

HRoot::~HRoot() = default;

QString HRoot::category() const
{
    return QStringLiteral("Root");
}
