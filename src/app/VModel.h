#pragma once
#include "HPaletteModel.h"

class MModel;
class QStandardItem;

// Entry kinds of the project tree, kept in the item flags next to Qt's own
// (bits Qt does not use).
enum TreeItemKind : quint32 {
    TreeItemNone = 0,
    TreeItemControl = 0x400,
    TreeItemPanel = 0x800,
    TreeItemLink = 0x1000,
};
constexpr quint32 TreeItemKindMask = 0x1C00;

// The project tree's entries. Besides the object address that the palette
// builders store, a draggable entry carries the drag key of its object,
// minted when the entry is made and the object is certainly alive; the drag
// data only ever carries that key. A node's entries are made when it is
// first expanded or searched.
class VModel : public HPaletteModel
{
    Q_OBJECT
public:
    static constexpr int DragKeyRole = Qt::UserRole + 2;

    explicit VModel(MModel *model);

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    QString controlMimeType() const;

    // Gives every draggable entry at and below item the key of its object.
    void assignDragKeys(QStandardItem *item);

    // Empties the model, views and their expanded entries included.
    void clearEntries();

    static quint32 kindOf(const QStandardItem *item);

protected:
    void entriesMade(QStandardItem *item) override;

private:
    MModel *m_pModel = nullptr;
};
