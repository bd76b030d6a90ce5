#pragma once

#include "TTransform.h"

class TText : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("Text"); }
};
