#pragma once
#include "TBinding.h"

// A binding as the transforms and protocols read it, filled in by the test.
// The defaults are those of a control's binding that names nothing.
class FakeBinding : public TBinding
{
public:
    QString set() const override { return data.set; }
    quint32 structNumber() const override { return data.structNumber; }
    int index1() const override { return data.index1; }
    int index2() const override { return data.index2; }
    QString channelLabel() const override { return data.channelLabel; }
    int decimals() const override { return data.decimals; }
    QString units() const override { return data.units; }
    TTransform *linkedTarget() const override { return data.linkedTarget; }

    struct Values
    {
        QString set;
        quint32 structNumber = 0;
        int index1 = 0;
        int index2 = 0;
        QString channelLabel;
        int decimals = 0;
        QString units;
        TTransform *linkedTarget = nullptr;
    } data;
};
