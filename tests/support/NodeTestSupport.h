#pragma once
// Small helpers shared by the tests of the device tree and the project tree.

#include "HComposite.h"

#include <QStandardItem>
#include <QStringList>
#include <QXmlAttributes>

namespace NodeTestSupport {

// The attributes of a design-file "Property" element.
inline QXmlAttributes designProperty(const QString &name, const QString &value)
{
    QXmlAttributes attributes;
    attributes.append(QStringLiteral("name"), QString(), QStringLiteral("name"), name);
    attributes.append(QStringLiteral("value"), QString(), QStringLiteral("value"), value);
    return attributes;
}

// The texts of an item's direct children, in row order.
inline QStringList childTexts(const QStandardItem *item)
{
    QStringList texts;
    for (int row = 0; item && row < item->rowCount(); ++row)
        texts << item->child(row)->text();
    return texts;
}

// A node labelled as a processing block, optionally under a card or device.
inline HNode *makeNode(const QString &label, const QString &title = QString(),
                       HComposite *pParent = nullptr)
{
    auto *pNode = new HNode;
    pNode->setLabel(label);
    pNode->setTitle(title);
    if (pParent)
        pParent->addChild(pNode);
    return pNode;
}

} // namespace NodeTestSupport
