#include "VModel.h"

#include "AppLogging.h"
#include "CComposite.h"
#include "HNode.h"
#include "MModel.h"
#include "UDragKey.h"

#include <QMimeData>

VModel::VModel(MModel *model)
    : HPaletteModel(nullptr)
    , m_pModel(model)
{
}

QStringList VModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *VModel::mimeData(const QModelIndexList &indexes) const
{
    auto *data = new QMimeData();
    QString text;
    QByteArray bytes;
    quint32 kind = TreeItemNone;
    for (const QModelIndex &index : indexes) {
        const QStandardItem *item = itemFromIndex(index);
        if (!item)
            continue;
        text = item->text();
        const QString key = item->data(DragKeyRole).toString();
        bytes = (key.isEmpty() ? UDragKey::noObjectKey() : key).toUtf8();
        kind = kindOf(item);
    }
    data->setText(text);
    switch (kind) {
    case TreeItemPanel:
        data->setData(QStringLiteral("application/panel"), bytes);
        break;
    case TreeItemLink:
        data->setData(QStringLiteral("application/link"), bytes);
        break;
    case TreeItemControl:
        data->setData(controlMimeType(), bytes);
        break;
    default:
        qCWarning(lcApp) << "VModel::mimeData - QModelIndexList was not populated.";
        break;
    }
    return data;
}

QString VModel::controlMimeType() const
{
    // A drop site on the panel takes every control, so the canvas must not.
    if (m_pModel && m_pModel->hasDropSite())
        return QStringLiteral("application/dropsite");
    return QStringLiteral("application/control");
}

void VModel::clearEntries()
{
    // A reset first lets go of every persistent index (a view's expanded
    // entries) in one step; deleting the entries while they were held
    // removed them one at a time.
    beginResetModel();
    endResetModel();
    clear();
}

void VModel::assignDragKeys(QStandardItem *item)
{
    if (!item)
        return;
    const quint32 kind = kindOf(item);
    if (kind != TreeItemNone && (item->flags() & Qt::ItemIsDragEnabled)) {
        const quintptr address = quintptr(item->data(PaletteNodeRole).toULongLong());
        QString key = UDragKey::noObjectKey();
        // The palette builders stored these addresses a moment ago from live objects.
        if (address != 0 && kind == TreeItemLink)
            key = UDragKey::keyFor(UDragKey::Panel, reinterpret_cast<CComposite *>(address));
        else if (address != 0)
            key = UDragKey::keyFor(UDragKey::Node, reinterpret_cast<HNode *>(address));
        item->setData(key, DragKeyRole);
    }
    for (int row = 0; row < item->rowCount(); ++row)
        assignDragKeys(item->child(row));
}

void VModel::entriesMade(QStandardItem *item)
{
    // The node that made them is alive: it was asked a moment ago.
    for (int row = 0; item && row < item->rowCount(); ++row)
        assignDragKeys(item->child(row));
}

quint32 VModel::kindOf(const QStandardItem *item)
{
    return item ? quint32(item->flags()) & TreeItemKindMask : TreeItemNone;
}
