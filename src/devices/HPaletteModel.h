#pragma once
#include <QStandardItemModel>

class HPaletteEntry;

// A palette whose node entries make their own entries only when first
// needed. A design of some ten thousand blocks lists seven or more entries
// per block; a user opens a handful of them. Views fetch an entry's rows when
// they expand it, and a recursive search makes every entry first, so what it
// finds is what a palette built whole would hold.
class HPaletteModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit HPaletteModel(QObject *parent = nullptr);

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith
                                                                | Qt::MatchWrap)) const override;

    // Makes every entry not made yet.
    void fetchAll();
    // The entries made so far whose text equals text (exactly, recursively):
    // the build looks up the folders it made itself without making the rest.
    QList<QStandardItem *> findMadeItems(const QString &text) const;

protected:
    // Rows were just made below item.
    virtual void entriesMade(QStandardItem *item);

private:
    HPaletteEntry *pendingEntry(const QModelIndex &index) const;
    void fill(HPaletteEntry *pEntry);

    // While set, entries not made yet show no rows: a search of what is made.
    mutable bool m_madeOnly = false;
};
