#pragma once

#include <QString>

class TTransform;

// What the transforms and the processor protocol read of the binding of a
// control to a device parameter. The canvas's attributes implement it, so
// nothing here depends on the canvas.
class TBinding
{
public:
    virtual ~TBinding();

    virtual QString set() const = 0;
    virtual quint32 structNumber() const = 0;
    virtual int index1() const = 0;
    virtual int index2() const = 0;
    virtual QString channelLabel() const = 0;
    virtual int decimals() const = 0;
    virtual QString units() const = 0;
    virtual TTransform *linkedTarget() const = 0;
};
