/*
 * Leaves palette rows unmade until a view or a search asks for them. The view's calls go through
 * pendingEntry, which picks out entries still waiting; fill then builds the rows and reports them
 * through entriesMade. A recursive match runs fetchAll first, which walks the whole item tree.
 */
#include "HPaletteModel.h"

#include "HPaletteEntry.h"

HPaletteModel::HPaletteModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

HPaletteEntry *HPaletteModel::pendingEntry(const QModelIndex &index) const
{
    if (m_madeOnly || !index.isValid() || index.model() != this)
        return nullptr;
    QStandardItem *pItem = itemFromIndex(index);
    if (!pItem || pItem->type() != HPaletteEntry::Type)
        return nullptr;
    // The type test above is what makes this cast valid, since plain section items share the
    // model.
    auto *pEntry = static_cast<HPaletteEntry *>(pItem);
    return pEntry->isPending() ? pEntry : nullptr;
}

bool HPaletteModel::hasChildren(const QModelIndex &parent) const
{
    // A pending entry has no child items yet, so the base class would answer false and the view
    // would offer nothing to expand.
    if (const HPaletteEntry *pEntry = pendingEntry(parent))
        return pEntry->hasPendingRows();
    return QStandardItemModel::hasChildren(parent);
}

bool HPaletteModel::canFetchMore(const QModelIndex &parent) const
{
    // Also true for a pending entry that will make no rows; fetching it ends the pending state, so
    // the answer then turns false.
    return pendingEntry(parent) != nullptr;
}

void HPaletteModel::fetchMore(const QModelIndex &parent)
{
    if (HPaletteEntry *pEntry = pendingEntry(parent))
        fill(pEntry);
}

void HPaletteModel::fill(HPaletteEntry *pEntry)
{
    if (pEntry->fill())
        entriesMade(pEntry);
}

QModelIndexList HPaletteModel::match(const QModelIndex &start, int role, const QVariant &value,
                                     int hits, Qt::MatchFlags flags) const
{
    // Entries not made yet are part of the palette all the same.
    if (flags & Qt::MatchRecursive)
        const_cast<HPaletteModel *>(this)->fetchAll();
    return QStandardItemModel::match(start, role, value, hits, flags);
}

void HPaletteModel::fetchAll()
{
    QList<QStandardItem *> pending = {invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem *pItem = pending.takeLast();
        if (pItem->type() == HPaletteEntry::Type) {
            auto *pEntry = static_cast<HPaletteEntry *>(pItem);
            if (pEntry->isPending())
                fill(pEntry);
        }
        // Runs after the fill, so rows just made are visited too. Pushing from last to first makes
        // takeLast visit row 0 first.
        for (int row = pItem->rowCount() - 1; row >= 0; --row) {
            if (QStandardItem *pChild = pItem->child(row))
                pending.append(pChild);
        }
    }
}

QList<QStandardItem *> HPaletteModel::findMadeItems(const QString &text) const
{
    m_madeOnly = true;
    const QModelIndexList found =
        QStandardItemModel::match(index(0, 0), Qt::DisplayRole, text, -1,
                                  Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    m_madeOnly = false;
    QList<QStandardItem *> items;
    items.reserve(found.size());
    for (const QModelIndex &index : found)
        items.append(itemFromIndex(index));
    return items;
}

// Does nothing here; a subclass can override it to act on an entry whose rows are already in
// place.
void HPaletteModel::entriesMade(QStandardItem *) {}
