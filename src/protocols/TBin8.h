#pragma once

#include "TTransform.h"

class TBin8 : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("Bin8"); }
};
