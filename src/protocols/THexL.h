#pragma once

#include "TTransform.h"

class THexL : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("HexL"); }
};
