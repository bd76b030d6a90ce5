#pragma once
#include "HNode.h"

#include <QHash>

// A list naming several parameter sets.
class HParameterSetList : public HNode
{
    Q_OBJECT
public:
    HParameterSetList();
    ~HParameterSetList() override;

    bool completeLoad() override;
    void copyFrom(HNode *pOther) override;
    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    void adjustControlName(QString &controlName) override;
    QString getFolder() const override;
    HNode *findCounterpart(HNode *pRoot) override;
    QString category() const override;
    bool getParameterSetList(QStringList &names, QList<int> &numbers) override;
    void buildModel(QStandardItemModel *pModel) override;
    QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text) override;

    // One assignment of a set, by the set's id text.
    void addTarget(const QString &targetId);
    // The same with the labels of the sets beside the list already looked up
    // (setLabelsById of the list's parent), so that a list of many
    // assignments walks the tree once.
    void addTarget(const QString &targetId, const QHash<QString, QStringList> &labelsById);
    // The labels of the parameter sets below pParent by id, in tree order;
    // with seenOnly, of those marked seen only (a reload still holds the
    // sets the new file dropped until it ends).
    static QHash<QString, QStringList> setLabelsById(HNode *pParent, bool seenOnly = false);
    const QStringList &names() const { return m_names; }
    const QList<qint32> &numbers() const { return m_numbers; }
    bool reloaded() const { return m_reloaded; }

private:
    QStringList m_names;
    QList<qint32> m_numbers;
    bool m_reloaded = false;
};
