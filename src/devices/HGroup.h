/*
 * Declares a control group node that keeps its type, the entries offered by a selector and the ids
 * of its members. Its fields fill up as child entries are read, so the accessors give the full
 * picture once loading is done.
 */
#pragma once
#include <QList>
#include <QStringList>

#include "HNode.h"

// One control group of the design, attached to the main processor.
class HGroup : public HNode
{
    Q_OBJECT
public:
    // A selector group never offers more entries than this.
    static constexpr int MaxRangeEntries = 1024;

    HGroup();
    ~HGroup() override;

    void setAttributes(const QXmlAttributes &attributes) override;
    void setChildAttributes(const QXmlAttributes &attributes, bool reloading) override;
    bool completeLoad() override;
    void copyFrom(HNode *pOther) override;
    HNode *chooseParent(HNode *pMainChassis, HNode *pActiveChassis) override;
    QString getFolder() const override;
    HNode *findCounterpart(HNode *pRoot) override;
    QString category() const override;
    void watchRemoval(QObject *pControl) override;
    QStandardItem *findModelItem(QStandardItemModel *pModel, const QString &text) override;

    QString groupType() const { return m_groupType; }
    int selectorTarget() const { return m_selectorTarget; }
    const QStringList &selectorEntries() const { return m_selectorEntries; }
    const QList<qint32> &memberIds() const { return m_memberIds; }

private:
    void appendRange(const QXmlAttributes &attributes);
    // Also logs the cut, so it is meant to be asked just before an append.
    bool roomForEntries();

    QString m_groupType;
    // 0 until a first target is taken.
    qint32 m_selectorTarget = 0;
    // Names as given, and range values in the form "<5>".
    QStringList m_selectorEntries;
    // Set once the cap has been reported, so that the warning is not repeated.
    bool m_entriesCut = false;
    // Without duplicates, in the order read.
    QList<qint32> m_memberIds;
};
