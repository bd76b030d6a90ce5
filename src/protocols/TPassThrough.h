#pragma once

#include "TTransform.h"

class TPassThrough : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("PassThrough"); }
};
