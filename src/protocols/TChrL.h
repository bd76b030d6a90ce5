#pragma once

#include "TTransform.h"

class TChrL : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("ChrL"); }
};
