#include "HComposite.h"
#include "DevicesLogging.h"
#include "HChassis.h"

HComposite::HComposite() = default;

HComposite::~HComposite()
{
    const QList<HNode *> children = m_children;
    m_children.clear();
    for (HNode *pChild : children)
        delete pChild;
}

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

bool HComposite::removeChild(HNode *pNode)
{
    if (!pNode)
        return false;
    const qsizetype at = m_children.indexOf(pNode);
    if (at < 0)
        return false;
    m_children.removeAt(at);
    return true;
}

void HComposite::clearUsed()
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i))
            pChild->clearUsed();
    }
    HNode::clearUsed();
}

bool HComposite::isUsed() const
{
    for (int i = 0; i < count(); ++i) {
        if (HNode *pChild = childAt(i); pChild && pChild->isUsed())
            return true;
    }
    return false;
}

void HComposite::clearSeen(bool keepOwn)
{
    if (!keepOwn)
        clearFlags(NodeSeen);
    for (HNode *pChild : std::as_const(m_children)) {
        if (pChild)
            pChild->clearSeen(false);
    }
}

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

void HComposite::addChild(HNode *pNode)
{
    if (m_label == QLatin1String("930 Inputs"))
        qCDebug(lcDevices) << "Found 930 Inputs Group";
    if (pNode) {
        pNode->setParentNode(this);
        pNode->setProtocol(m_pProtocol);
    }
    m_children.append(pNode);
}

void HComposite::moveChildToEnd(HNode *pNode)
{
    const qsizetype at = m_children.indexOf(pNode);
    if (at < 0 || at == m_children.size() - 1)
        return;
    m_children.move(at, m_children.size() - 1);
}

HNode *HComposite::childAt(int i) const
{
    return i >= 0 && i < m_children.size() ? m_children.at(i) : nullptr;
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

// Temporary leaves go; a composite is taken out (not deleted) once empty.
// Network amplifiers and arrays stay even when nothing of them is left.
bool HComposite::deleteIfTemporary()
{
    for (int i = 0; i < m_children.size();) {
        HNode *child = m_children.at(i);
        if (!child) {
            ++i;
            continue;
        }
        auto *chassis = child->hasFlags(NodeChassis) ? qobject_cast<HChassis *>(child) : nullptr;
        if (chassis && chassis->isDashboardDevice()) {
            child->deleteIfTemporary();
            ++i;
            continue;
        }
        if (child->deleteIfTemporary())
            m_children.removeAt(i);
        else
            ++i;
    }
    return m_children.isEmpty();
}
