/*
 * Converts between decibels and hexadecimal code text, two codes per decibel.
 */
#pragma once

#include "TTransform.h"

class TGrpV : public TTransform
{
    Q_OBJECT
public:
    QString typeName() const override { return QStringLiteral("GrpV"); }
};
