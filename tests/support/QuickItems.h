#pragma once

#include <QQuickItem>
#include <QString>

namespace QuickItems {

// An item of the visual tree below the given one, by object name: a
// Repeater's delegates and list entries are visual children, not QObject ones.
inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace QuickItems
