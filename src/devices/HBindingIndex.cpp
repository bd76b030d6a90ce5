#include "HBindingIndex.h"

#include "HComposite.h"
#include "HRoot.h"

#include <QStringList>

#include <functional>

namespace {

const QString kChassis = QStringLiteral("Chassis");
const QString kLabel = QStringLiteral("label");

// A chassis answers for itself before it searches its children.
HNode *numberedSelfFirst(HNode *node, const QString &category, int number)
{
    if (node->HNode::findByCategoryAndNumber(category, number))
        return node;
    return node->findByCategoryAndNumber(category, number);
}

HNode *labelledSelfFirst(HNode *node, const QString &category, const QString &label)
{
    if (node->HNode::findByCategoryAndAttribute(category, kLabel, label))
        return node;
    return node->findByCategoryAndAttribute(category, kLabel, label);
}

qint32 toInt(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The node and every node below it, each before or after its children.
void visitNodes(HNode *node, bool afterChildren, const std::function<void(HNode *)> &visit)
{
    if (!afterChildren)
        visit(node);
    if (const auto *composite = qobject_cast<const HComposite *>(node)) {
        for (int i = 0; i < composite->count(); ++i) {
            if (HNode *child = composite->childAt(i))
                visitNodes(child, afterChildren, visit);
        }
    }
    if (afterChildren)
        visit(node);
}

} // namespace

HBindingIndex::HBindingIndex(HRoot *root)
    : m_pRoot(root)
{
}

HNode *HBindingIndex::findChassis(HRoot *root, const QString &connection)
{
    if (!root)
        return nullptr;
    const QStringList parts = connection.split(QStringLiteral("|||"), Qt::KeepEmptyParts);
    const bool numbered = parts.size() == 2 && parts.at(0) == kChassis;
    for (int i = 0; i < root->count(); ++i) {
        HNode *child = root->childAt(i);
        if (!child)
            continue;
        HNode *found = numbered ? numberedSelfFirst(child, kChassis, toInt(parts.at(1)))
                                : labelledSelfFirst(child, kChassis, connection);
        if (found)
            return found;
    }
    return nullptr;
}

void HBindingIndex::revalidate()
{
    const quint64 revision = HNode::treeRevision();
    if (revision == m_revision)
        return;
    m_chassisByName.clear();
    m_chassisIndex.clear();
    m_revision = revision;
}

HNode *HBindingIndex::chassis(const QString &connection)
{
    revalidate();
    const auto known = m_chassisByName.constFind(connection);
    if (known != m_chassisByName.constEnd())
        return *known;
    HNode *found = findChassis(m_pRoot, connection);
    m_chassisByName.insert(connection, found);
    return found;
}

HBindingIndex::ChassisIndex &HBindingIndex::indexOf(HNode *chassis)
{
    auto index = m_chassisIndex.find(chassis);
    if (index == m_chassisIndex.end())
        index = m_chassisIndex.insert(chassis, {});
    return *index;
}

HNode *HBindingIndex::byNumber(HNode *chassis, const QString &category, int number)
{
    revalidate();
    ChassisIndex &index = indexOf(chassis);
    if (!index.numbered)
        indexNumbers(chassis, index);
    return index.byNumber.value({category, number});
}

HNode *HBindingIndex::byLabel(HNode *chassis, const QString &label)
{
    revalidate();
    ChassisIndex &index = indexOf(chassis);
    if (!index.labelled)
        indexLabels(chassis, index);
    return index.byLabel.value(label);
}

void HBindingIndex::appended(HNode *chassis, HNode *node, quint64 revisionBefore)
{
    // Anything else changed meanwhile, or more than one node came: made again
    // when next asked.
    const auto *composite = qobject_cast<const HComposite *>(node);
    if (revisionBefore != m_revision || (composite && composite->count() > 0)
        || node->category() == kChassis)
        return;
    m_revision = HNode::treeRevision();
    const auto index = m_chassisIndex.find(chassis);
    if (index == m_chassisIndex.end())
        return;
    // Last below the chassis in either order: it fills only keys nothing held.
    const QString category = node->category();
    if (index->numbered && node->findByCategoryAndNumber(category, node->nodeNumber()) == node) {
        HNode *&numbered = index->byNumber[{category, node->nodeNumber()}];
        if (!numbered)
            numbered = node;
    }
    if (index->labelled && node->findByAttribute(kLabel, node->label()) == node) {
        HNode *&labelled = index->byLabel[node->label()];
        if (!labelled)
            labelled = node;
    }
}

// A node goes in only where a search for its own key stops at it, so the
// classes that answer for themselves or not keep their rules; the first node
// in search order wins: the chassis and each node before their children by
// number, each node after its children by label.
void HBindingIndex::indexNumbers(HNode *chassis, ChassisIndex &index)
{
    index.numbered = true;
    visitNodes(chassis, false, [&](HNode *node) {
        const QString category = node->category();
        // The chassis itself is asked first, whatever its class.
        HNode *self = node == chassis
                          ? node->HNode::findByCategoryAndNumber(category, node->nodeNumber())
                          : node->findByCategoryAndNumber(category, node->nodeNumber());
        if (self == node) {
            HNode *&numbered = index.byNumber[{category, node->nodeNumber()}];
            if (!numbered)
                numbered = node;
        }
    });
}

void HBindingIndex::indexLabels(HNode *chassis, ChassisIndex &index)
{
    index.labelled = true;
    visitNodes(chassis, true, [&](HNode *node) {
        if (node == chassis)
            return;
        const QString label = node->label();
        HNode *&labelled = index.byLabel[label];
        if (!labelled && node->findByAttribute(kLabel, label) == node)
            labelled = node;
    });
}
