#pragma once
#include "HNode.h"

#include <QHash>
#include <QVarLengthArray>

// A node that holds other nodes. It owns its children.
class HComposite : public HNode
{
    Q_OBJECT
public:
    HComposite();
    ~HComposite() override;

    bool writeConnections(XmlWriter *pWriter, QStringList &addresses) override;
    HNode *findByCategory(const QString &category) override;
    HNode *findByNumber(int number) override;
    HNode *findByCategoryAndNumber(const QString &category, int number) override;
    HNode *findByAttribute(const QString &name, const QString &value) override;
    HNode *findByCategoryAndAttribute(const QString &category, const QString &name,
                                      const QString &value) override;
    bool removeChild(HNode *pNode) override;
    bool deleteIfTemporary() override;
    void clearUsed() override;
    bool deleteByUsed(bool used) override;
    bool isUsed() const override;
    void clearSeen(bool keepOwn) override;
    bool collectByCategory(const QString &category, QList<HNode *> *pList) override;
    bool collectDashboardChassis(QList<HNode *> *pList) override;
    void sortByKey(QList<HNode *> *pList) override;
    bool collectByGroup(const QString &category, QList<HNode *> *pList) override;
    void clearChildUsedMark() override;
    bool deleteIfNotListed() override;
    void dump() override;
    void addChild(HNode *pNode) override;
    void moveChildToEnd(HNode *pNode) override;
    HNode *childAt(int i) const override;
    void linkRoomCombineGroup(HNode *pSourceChassis, const QString &groupId) override;
    void setProtocol(PProtocol *pProtocol) override;
    QString category() const override;
    void buildModel(QStandardItemModel *pModel) override;

    // Takes out, depth first, every child not seen in the import now running;
    // each one announces its removal before it is deleted.
    void pruneUnused();

    int count() const { return m_children.size(); }

    // While a design file is read again, the reload matching asks this
    // composite for counterparts many times; the index answers each in
    // constant time instead of collecting all children for every question.
    // Children moved to the end meanwhile leave a hole behind, closed once
    // when the index is switched off or unused children are pruned.
    void setCounterpartIndexEnabled(bool enabled);
    bool counterpartIndexEnabled() const { return m_counterpartIndexEnabled; }
    // What two nodes must share to match.
    enum MatchKey {
        MatchExact, // node number, title, type number and index
        MatchTitleAndLabel,
        MatchTitleAndNumber,
    };
    // Nodes of equal keys, in collection order; most keys have one node,
    // held in place.
    using Matches = QVarLengthArray<HNode *, 1>;
    // The nodes of the collection by this group text whose key equals the
    // given node's, in collection order; null when none.
    const Matches *indexedMatches(const QString &group, MatchKey match, const HNode *pNode);
    // The first node of the collection by this group text whose node number,
    // title, type number and index equal the given node's; null when none.
    HNode *indexedCounterpart(const QString &group, const HNode *pNode);

protected:
    // Takes the entry at i out of the list and deletes the node, after it has
    // announced its removal, so that controls bound to it let go first.
    void discardChildAt(int i);
    void invalidateCounterpartIndex();

    QList<HNode *> m_children;

private:
    struct CounterpartKey
    {
        qint32 number;
        qint32 index;
        QString title;
        QString text; // type number or label
        bool operator==(const CounterpartKey &other) const
        {
            return number == other.number && index == other.index && title == other.title
                   && text == other.text;
        }
    };
    friend size_t qHash(const CounterpartKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.number, key.index, key.title, key.text);
    }
    struct IndexKey
    {
        QString group;
        MatchKey match;
        bool operator==(const IndexKey &other) const
        {
            return match == other.match && group == other.group;
        }
    };
    friend size_t qHash(const IndexKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.group, int(key.match));
    }
    static CounterpartKey keyOf(const HNode *pNode, MatchKey match);
    using Buckets = QHash<CounterpartKey, Matches>;
    Buckets &buckets(const QString &group, MatchKey match);
    void indexAppended(HNode *pNode);
    void indexPending();
    void closeHoles();
    void dropIndex();

    bool m_counterpartIndexEnabled = false;
    QHash<IndexKey, Buckets> m_counterpartIndex; // collection and key -> nodes in collection order
    // A leaf moved to the end joins the index at the next question, with the
    // keys it has after taking the reloaded data.
    HNode *m_pPendingIndex = nullptr;
    QHash<HNode *, qsizetype> m_positions; // while children move: where each one is
    qsizetype m_holes = 0;
};
