#pragma once

#include <QString>

// What the transforms and the processor protocol read of the device-tree
// node a control is bound to. The device tree's nodes implement it, so
// nothing here depends on the device tree.
class TBoundNode
{
public:
    virtual ~TBoundNode();

    virtual QString label() const = 0;
    virtual QString title() const = 0;
    // The title of the node's parent; empty without one.
    virtual QString parentTitle() const = 0;
    virtual QString typeNumber() const = 0;
    virtual bool blockFlag() const = 0;
    virtual int moduleSlot() const = 0;
    virtual int portIndex() const = 0;
    virtual int pinIndex() const = 0;
    virtual int portIndexOf(const QString &label) const = 0;

    // The pass-through's query cycle, which the node runs itself.
    virtual bool isQueryPending() const = 0;
    virtual QString queryCommand() const = 0;
    virtual void processQueryReply(const QString &reply) = 0;
    virtual QString replyText() const = 0;
};
