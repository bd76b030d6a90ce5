/*
 * Holds an ordered list of child nodes, deletes them with itself, and answers most tree requests
 * by passing them to the children in turn. For reloads, an index from group and key to nodes can
 * be switched on; while it is on, a moved child leaves a null entry behind, so loops here must
 * allow for null. Lookups first take in the one moved leaf that still waits to be indexed. The
 * index holds plain pointers, so the methods that remove a child also drop it. The seen marks must
 * be cleared and set again on wanted nodes before pruneUnused deletes the rest.
 */
#include "HComposite.h"
#include "DevicesLogging.h"
#include "HChassis.h"

HComposite::HComposite() = default;

HComposite::~HComposite()
{
    // The list is emptied before the first delete, so a child that reaches back here while being
    // destroyed finds no entries instead of pointers to deleted siblings. Null entries are
    // harmless to delete.
    const QList<HNode *> children = m_children;
    m_children.clear();
    for (HNode *pChild : children)
        delete pChild;
}

// The same address list goes through the whole subtree, so each child sees what earlier ones
// added. The children's results are not passed on; this version returns true even with no
// children.
bool HComposite::writeConnections(XmlWriter *pWriter, QStringList &addresses)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->writeConnections(pWriter, addresses);
    }
    return true;
}

// Depth first in list order: the first child subtree with a match wins and later ones are not
// asked. The composite does not test itself, so a subclass that should be found must override
// this, as must those of the sibling searches below.
HNode *HComposite::findByCategory(const QString &category)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            if (HNode *pFound = pChild->findByCategory(category))
                return pFound;
    }
    return nullptr;
}

HNode *HComposite::findByNumber(int number)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            if (HNode *pFound = pChild->findByNumber(number))
                return pFound;
    }
    return nullptr;
}

// Both conditions go down together, because they must hold for the same node; a search by category
// followed by one by number could stop at the wrong node.
HNode *HComposite::findByCategoryAndNumber(const QString &category, int number)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            if (HNode *pFound = pChild->findByCategoryAndNumber(category, number))
                return pFound;
    }
    return nullptr;
}

HNode *HComposite::findByAttribute(const QString &name, const QString &value)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            if (HNode *pFound = pChild->findByAttribute(name, value))
                return pFound;
    }
    return nullptr;
}

HNode *HComposite::findByCategoryAndAttribute(const QString &category, const QString &name,
                                              const QString &value)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            if (HNode *pFound = pChild->findByCategoryAndAttribute(category, name, value))
                return pFound;
    }
    return nullptr;
}

// Only detaches: the node is not deleted and its parent pointer is left as it was, so the caller
// takes over responsibility for it. Returns false for null or for a node that is not a direct
// child.
bool HComposite::removeChild(HNode *pNode)
{
    if (!pNode)
        return false;
    const qsizetype at = m_children.indexOf(pNode);
    if (at < 0)
        return false;
    m_children.removeAt(at);
    invalidateCounterpartIndex();
    return true;
}

// Works bottom up and returns whether the list ended up empty. A composite does not delete itself
// here; its parent does so on a true result. The index advances only when the entry stays, since a
// removal shifts the next child into the same place.
bool HComposite::deleteIfTemporary()
{
    for (int i = 0; i < count();) {
        HNode *pChild = m_children.at(i);
        if (!pChild) {
            ++i;
            continue;
        }
        // Dashboard devices stay in the tree even without children.
        if (auto *pChassis = qobject_cast<HChassis *>(pChild);
            pChassis && pChassis->hasFlags(NodeChassis) && pChassis->isDashboardDevice()) {
            // The result is dropped on purpose: the device's subtree is cleaned, but the device is
            // kept even if that leaves it empty.
            pChassis->deleteIfTemporary();
            ++i;
            continue;
        }
        // Must be found out before the call below, because a leaf that returns true no longer
        // exists and casting it would read freed memory.
        const bool composite = qobject_cast<HComposite *>(pChild) != nullptr;
        if (!pChild->deleteIfTemporary()) {
            ++i;
            continue;
        }
        if (composite) {
            discardChildAt(i);
        } else {
            // The leaf has already announced and deleted itself.
            m_children.removeAt(i);
            invalidateCounterpartIndex();
        }
    }
    return m_children.isEmpty();
}

void HComposite::clearUsed()
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->clearUsed();
    }
    HNode::clearUsed();
}

// A true result from a child means its entry must go; the child is not deleted in this loop.
// Children are handled before the node's own test in the base class, which decides the result.
bool HComposite::deleteByUsed(bool used)
{
    for (int i = 0; i < count();) {
        HNode *pChild = childAt(i);
        if (pChild && pChild->deleteByUsed(used)) {
            m_children.removeAt(i);
            invalidateCounterpartIndex();
        } else {
            ++i;
        }
    }
    return HNode::deleteByUsed(used);
}

// Depends on the children alone: the composite's own mark is not consulted, and one without
// children counts as unused.
bool HComposite::isUsed() const
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i); pChild && pChild->isUsed())
            return true;
    }
    return false;
}

// keepOwn protects this node's mark only; every child is called with false, so the marks below are
// cleared either way.
void HComposite::clearSeen(bool keepOwn)
{
    if (!keepOwn)
        clearFlags(NodeSeen);
    for (HNode *pChild : std::as_const(m_children)) {
        if (pChild)
            pChild->clearSeen(false);
    }
}

// The list is emptied on entry, so entries the caller already had are lost. The result tells
// whether anything was collected; a null list gives false.
bool HComposite::collectByCategory(const QString &category, QList<HNode *> *pList)
{
    if (!pList)
        return false;
    pList->clear();
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->collectByCategory(category, pList);
    }
    return !pList->isEmpty();
}

bool HComposite::collectDashboardChassis(QList<HNode *> *pList)
{
    if (!pList)
        return false;
    pList->clear();
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->collectDashboardChassis(pList);
    }
    return !pList->isEmpty();
}

// Stable, so nodes with equal keys keep their collected order: keys 3, 1, 3 become 1, 3, 3 with
// the two 3s in their old sequence. The entries must not be null, since the comparison reads them.
void HComposite::sortByKey(QList<HNode *> *pList)
{
    if (!pList)
        return;
    std::stable_sort(pList->begin(), pList->end(),
                     [](const HNode *a, const HNode *b) { return a->sortKey() < b->sortKey(); });
}

bool HComposite::collectByGroup(const QString &category, QList<HNode *> *pList)
{
    if (!pList)
        return false;
    pList->clear();
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->collectByGroup(category, pList);
    }
    return !pList->isEmpty();
}

void HComposite::clearChildUsedMark()
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->clearChildUsedMark();
    }
}

bool HComposite::deleteIfNotListed()
{
    for (int i = 0; i < count();) {
        HNode *pChild = childAt(i);
        if (pChild && pChild->deleteIfNotListed()) {
            m_children.removeAt(i);
            invalidateCounterpartIndex();
        } else {
            ++i;
        }
    }
    // A node without a parent is the root of its tree; it stays whatever its mark says, though its
    // children have been filtered.
    if (!m_pParent)
        return false;
    return HNode::deleteIfNotListed();
}

void HComposite::dump()
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->dump();
    }
}

void HComposite::addChild(HNode *pNode)
{
    if (m_label == QLatin1String("930 Inputs"))
        qCDebug(lcDevices) << "Found 930 Inputs Group";
    // A null entry or a second entry for the same node would be visited,
    // saved and deleted twice.
    if (!pNode)
        return;
    // The cheap parent test comes first, so the linear search runs only for a node that already
    // names this composite as its parent.
    if (pNode->parentNode() == this && m_children.contains(pNode))
        return;
    pNode->setParentNode(this);
    pNode->setProtocol(m_pProtocol);
    m_children.append(pNode);
    if (m_counterpartIndexEnabled) {
        // An empty position table means it has not been built yet. Adding one entry would make it
        // look complete, and moveChildToEnd would then not find the older children.
        if (!m_positions.isEmpty())
            m_positions.insert(pNode, m_children.size() - 1);
        if (auto *pComposite = qobject_cast<HComposite *>(pNode))
            pComposite->setCounterpartIndexEnabled(true);
        // An earlier moved leaf stands before the new node in the list, so it must enter the index
        // first to keep matches in list order.
        indexPending();
        indexAppended(pNode);
    }
}

// Call this before the node's data is overwritten by a reload: its old index entries are found
// through the keys it has now. With A, B, C and the index on, moving A gives null, B, C, A and
// position 3 for A; with the index off the list becomes B, C, A with no hole.
void HComposite::moveChildToEnd(HNode *pNode)
{
    noteTreeChange();
    if (!m_counterpartIndexEnabled) {
        const qsizetype at = m_children.indexOf(pNode);
        if (at >= 0 && at != m_children.size() - 1)
            m_children.move(at, m_children.size() - 1);
        return;
    }
    // A reload moves every child it finds again: a hole where the child was
    // and an entry at the end keep each move constant in time.
    indexPending();
    // Built on the first move and kept up to date afterwards, so a reload pays for one pass over
    // the children instead of a search per child.
    if (m_positions.isEmpty()) {
        m_positions.reserve(m_children.size());
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            if (m_children.at(i))
                m_positions.insert(m_children.at(i), i);
        }
    }
    // A node that is not a child, or is already last, leaves the list and the index untouched.
    const auto position = m_positions.find(pNode);
    if (position == m_positions.end() || *position == m_children.size() - 1)
        return;
    m_children[*position] = nullptr;
    ++m_holes;
    m_children.append(pNode);
    *position = m_children.size() - 1;
    if (m_counterpartIndex.isEmpty())
        return;
    // A composite may have contributed many nodes to the collections, so the whole index is
    // dropped and rebuilt on the next lookup.
    if (qobject_cast<HComposite *>(pNode)) {
        dropIndex();
        return;
    }
    // The moved leaf leaves its collections now and joins them again, last,
    // with the keys the reloaded data gives it.
    for (auto it = m_counterpartIndex.begin(); it != m_counterpartIndex.end(); ++it) {
        const auto bucket = it->find(keyOf(pNode, it.key().match));
        if (bucket != it->end())
            bucket->removeOne(pNode);
    }
    // Indexing waits until the next lookup, add or move, which gives the caller time to load new
    // data into the node. One slot is enough because each of those first files the node left
    // waiting.
    m_pPendingIndex = pNode;
}

// Null means either an index out of range or an emptied place, so callers cannot use it to detect
// the end of the list.
HNode *HComposite::childAt(int i) const
{
    return i >= 0 && i < m_children.size() ? m_children.at(i) : nullptr;
}

// The source chassis is skipped so that it is not linked with itself.
void HComposite::linkRoomCombineGroup(HNode *pSourceChassis, const QString &groupId)
{
    for (HNode *pChild : std::as_const(m_children)) {
        if (pChild && pChild != pSourceChassis)
            pChild->linkRoomCombineGroup(pSourceChassis, groupId);
    }
}

void HComposite::setProtocol(PProtocol *pProtocol)
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->setProtocol(pProtocol);
    }
}

QString HComposite::category() const
{
    return QStringLiteral("Composite");
}

void HComposite::buildModel(QStandardItemModel *pModel)
{
    if (!pModel) {
        qCDebug(lcDevices) << "HComposite::buildModel - null pModel provided as arg";
        return;
    }
    // Set before the children are visited, so the mark does not depend on whether any of them adds
    // an entry.
    setFlags(NodeListed);
    for (int i = 0; i < count(); ++i) {
        HNode *pChild = childAt(i);
        if (!pChild) {
            qCDebug(lcDevices) << "HComposite::buildModel - got null node";
            continue;
        }
        // The loudspeaker array has no palette entries.
        if (pChild->getFolder() == QLatin1String("KVL40R"))
            continue;
        if (!pChild->isQrmComponent()) {
            pChild->buildModel(pModel);
            continue;
        }
        qCDebug(lcDevices).noquote() << "FOUND: Node is for QRM Component " + pChild->label();
        // A QRM component enters the model only when this composite's folder is NVA; under any
        // other parent it is logged and left out.
        if (getFolder() == QLatin1String("NVA")) {
            qCDebug(lcDevices).noquote() << "FOUND: Node parent is NVA: " + title();
            pChild->buildModel(pModel);
        } else {
            qCDebug(lcDevices).noquote() << "Node parent is not NVA: " + title();
            qCDebug(lcDevices).noquote() << "QRM Device found in component " + pChild->label()
                                                + " with no DSP. Skipping add to palette.";
        }
    }
}

namespace {

// Every node below and including pNode announces its removal, children first.
void announceRemoval(HNode *pNode)
{
    // Steps over the places a reload empties, so no node is deleted unannounced.
    if (const auto *pComposite = qobject_cast<const HComposite *>(pNode)) {
        for (int i = 0; i < pComposite->count(); ++i) {
            if (HNode *pChild = pComposite->childAt(i))
                announceRemoval(pChild);
        }
    }
    emit pNode->removingNode(pNode);
}

} // namespace

// Run after the wanted nodes have been marked as seen. Inner levels are pruned first, but an
// unseen composite then goes with everything left in it, even children that carry the mark.
void HComposite::pruneUnused()
{
    // Compacting first is safe for the loop and also resets the hole count, which later removals
    // do not adjust.
    closeHoles();
    for (int i = 0; i < count();) {
        HNode *pChild = m_children.at(i);
        if (!pChild) {
            ++i;
            continue;
        }
        if (auto *pComposite = qobject_cast<HComposite *>(pChild))
            pComposite->pruneUnused();
        if (pChild->hasFlags(NodeSeen))
            ++i;
        else
            discardChildAt(i);
    }
}

// The child leaves the list and the index before it is announced, so a listener that searches this
// composite no longer finds it, while the node itself is still alive until the delete.
void HComposite::discardChildAt(int i)
{
    HNode *pChild = m_children.takeAt(i);
    invalidateCounterpartIndex();
    if (!pChild)
        return;
    announceRemoval(pChild);
    delete pChild;
}

// Applies to the whole subtree. Switching in either direction starts from a clean state: no index,
// no position table and no holes, so turning it off after a reload also compacts the lists.
void HComposite::setCounterpartIndexEnabled(bool enabled)
{
    m_counterpartIndexEnabled = enabled;
    invalidateCounterpartIndex();
    closeHoles();
    for (HNode *pChild : std::as_const(m_children)) {
        if (auto *pComposite = qobject_cast<HComposite *>(pChild))
            pComposite->setCounterpartIndexEnabled(enabled);
    }
}

void HComposite::closeHoles()
{
    if (m_holes == 0)
        return;
    m_children.removeAll(nullptr);
    m_holes = 0;
    // Removing the holes shifts the entries behind them, so the recorded positions no longer fit:
    // in null, B, C, A the node A moves from 3 to 2.
    m_positions.clear();
}

void HComposite::dropIndex()
{
    m_counterpartIndex.clear();
    // The waiting node must be forgotten too, since it may be the very child being removed and
    // would otherwise be read after its deletion.
    m_pPendingIndex = nullptr;
}

void HComposite::invalidateCounterpartIndex()
{
    // Called wherever children leave the list.
    noteTreeChange();
    dropIndex();
    m_positions.clear();
}

// Fields a match kind ignores get a fixed value, so nodes differing only there share a key. Two
// nodes with the same title and number 2 but indexes 1 and 3 meet under MatchTitleAndNumber and
// stay apart under MatchExact.
HComposite::CounterpartKey HComposite::keyOf(const HNode *pNode, MatchKey match)
{
    switch (match) {
    case MatchTitleAndLabel:
        return {0, 0, pNode->title(), pNode->label()};
    case MatchTitleAndNumber:
        return {pNode->nodeNumber(), 0, pNode->title(), QString()};
    case MatchExact:
        break;
    }
    return {pNode->nodeNumber(), pNode->index(), pNode->title(), pNode->typeNumber()};
}

// Built on first use for each pair of group and match kind, then reused. Nodes are appended in
// collected order, so the first entry of a bucket is the first match in the tree.
HComposite::Buckets &HComposite::buckets(const QString &group, MatchKey match)
{
    const IndexKey key{group, match};
    auto it = m_counterpartIndex.find(key);
    if (it == m_counterpartIndex.end()) {
        QList<HNode *> collected;
        collectByGroup(group, &collected);
        Buckets made;
        made.reserve(collected.size());
        for (HNode *pFound : std::as_const(collected)) {
            if (pFound)
                made[keyOf(pFound, match)].append(pFound);
        }
        it = m_counterpartIndex.insert(key, made);
    }
    return *it;
}

// The returned pointer leads into the index itself: use it before the tree changes or another
// lookup is made, and do not keep it.
const HComposite::Matches *HComposite::indexedMatches(const QString &group, MatchKey match,
                                                      const HNode *pNode)
{
    if (!pNode)
        return nullptr;
    indexPending();
    const Buckets &found = buckets(group, match);
    const auto bucket = found.constFind(keyOf(pNode, match));
    // A bucket can be left empty when its only leaf was moved and then filed under a new key.
    // Treating that as no match lets indexedCounterpart take the first entry without a check.
    return bucket == found.constEnd() || bucket->isEmpty() ? nullptr : &*bucket;
}

HNode *HComposite::indexedCounterpart(const QString &group, const HNode *pNode)
{
    const Matches *pMatches = indexedMatches(group, MatchExact, pNode);
    return pMatches ? pMatches->first() : nullptr;
}

void HComposite::indexPending()
{
    if (HNode *pNode = m_pPendingIndex) {
        m_pPendingIndex = nullptr;
        indexAppended(pNode);
    }
}

void HComposite::indexAppended(HNode *pNode)
{
    // With no collection built there is nothing to extend; the first lookup collects from the
    // child list, which already holds this node.
    if (m_counterpartIndex.isEmpty())
        return;
    // A composite child's collection empties what came before it; rebuilding
    // keeps that behaviour without repeating it here.
    if (qobject_cast<HComposite *>(pNode)) {
        dropIndex();
        return;
    }
    // The leaf is asked once per built collection, because it may belong to some groups and not to
    // others, and each match kind needs its own key.
    for (auto it = m_counterpartIndex.begin(); it != m_counterpartIndex.end(); ++it) {
        QList<HNode *> collected;
        pNode->collectByGroup(it.key().group, &collected);
        for (HNode *pFound : std::as_const(collected))
            (*it)[keyOf(pFound, it.key().match)].append(pFound);
    }
}
