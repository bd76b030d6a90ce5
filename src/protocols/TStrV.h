#pragma once

#include "TTransform.h"

class TStrV : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("StrV"); }
};
