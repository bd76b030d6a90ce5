#pragma once

#include <QQuickItem>
#include <QString>

namespace QuickItems {

// The first item of that object name in the visual tree below root, root
// included: a Repeater's delegates are visual children, not QObject ones.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace QuickItems
