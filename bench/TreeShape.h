#pragma once

#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>

// A tree's shape: each entry's text and number of rows, in preorder, the
// invisible root first, to be built again as a bare model with nothing but
// Qt's own items.
struct TreeShape
{
    QStringList texts;
    QList<int> rows;

    void take(const QStandardItem *item)
    {
        texts << item->text();
        rows << item->rowCount();
        for (int r = 0; r < item->rowCount(); ++r)
            take(item->child(r));
    }
    int entries() const { return int(texts.size()) - 1; }

    // A bare model of the shape, with nothing but Qt's own items.
    void build(QStandardItemModel *model) const
    {
        int at = 0;
        build(model->invisibleRootItem(), at);
    }

private:
    void build(QStandardItem *parent, int &at) const
    {
        const int count = rows.at(at);
        for (int r = 0; r < count; ++r) {
            auto *item = new QStandardItem(texts.at(++at));
            parent->appendRow(item);
            build(item, at);
        }
    }
};
