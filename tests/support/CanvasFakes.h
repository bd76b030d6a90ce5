#pragma once

// Small stand-ins used by the canvas tests: a node with port labels and
// card pins, and a protocol that counts the requests it is asked to send.
// Nodes go under a root, as a node without parent is deleted with its control.

#include "HNode.h"
#include "PProtocol.h"

#include <QList>

class TTransform;

class FakeNode : public HNode
{
public:
    QString portLabel(int i) const override { return QStringLiteral("Port %1").arg(i); }
    int cardPinAt(int i) const override { return i >= 0 ? 100 + i : -1; }
};

class CountingProtocol : public PProtocol
{
public:
    bool requestValue(TTransform *pTransform) override
    {
        requests.append(pTransform);
        return true;
    }
    QList<TTransform *> requests;
};
