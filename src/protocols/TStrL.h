#pragma once

#include "TTransform.h"

class TStrL : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("StrL"); }
};
