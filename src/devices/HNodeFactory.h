#pragma once
#include <QString>

class HNode;

// Turns the type name of a design-file element into a new device-tree node.
class HNodeFactory
{
public:
    HNodeFactory();
    virtual ~HNodeFactory();

    // A new node owned by the caller, or null for a type the tree leaves out.
    HNode *createNode(const QString &typeName, const QString &label) const;
};
