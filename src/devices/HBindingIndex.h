#pragma once
#include <QHash>
#include <QPair>
#include <QString>

class HNode;
class HRoot;

// What the bindings of a panel file look up in a design: a device by its
// connection name, and below a device the first node in search order by
// category and number or by label. Made when first asked and kept while no
// device tree changes (HNode::treeRevision), so that panel after panel opened
// over one design walks the design once, not once per open.
class HBindingIndex
{
public:
    explicit HBindingIndex(HRoot *root);

    // The device a connection name names: "Chassis|||n" by number, any other
    // name by label; null when the design has none.
    HNode *chassis(const QString &connection);
    // Below chassis, what findByCategoryAndNumber would answer first.
    HNode *byNumber(HNode *chassis, const QString &category, int number);
    // Below chassis (itself not included), what findByAttribute("label")
    // would answer first.
    HNode *byLabel(HNode *chassis, const QString &label);
    // The caller has just appended node as the last child of chassis, the
    // only change to any tree since revisionBefore: the index takes it in
    // instead of being made again.
    void appended(HNode *chassis, HNode *node, quint64 revisionBefore);

    // The search the index stands for, over the whole root.
    static HNode *findChassis(HRoot *root, const QString &connection);

private:
    // The first node in search order for each key; a null entry is no entry,
    // so that each node costs one hash. Each half is made when first asked:
    // saved panels name their blocks by number, and the labels are then
    // never looked up.
    struct ChassisIndex
    {
        QHash<QPair<QString, qint32>, HNode *> byNumber;
        QHash<QString, HNode *> byLabel;
        bool numbered = false;
        bool labelled = false;
    };
    // Forgets everything made before the last change of any tree.
    void revalidate();
    ChassisIndex &indexOf(HNode *chassis);
    static void indexNumbers(HNode *chassis, ChassisIndex &index);
    static void indexLabels(HNode *chassis, ChassisIndex &index);

    HRoot *m_pRoot;
    quint64 m_revision = 0;
    QHash<QString, HNode *> m_chassisByName;
    QHash<HNode *, ChassisIndex> m_chassisIndex;
};
