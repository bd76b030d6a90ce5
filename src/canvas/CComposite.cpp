#include "CComposite.h"

CComposite::CComposite()
{
    m_type = QStringLiteral("Composite");
}

CComposite::~CComposite()
{
    clear();
}

void CComposite::addChild(CControl *child)
{
    if (!child)
        return;
    child->setParentComposite(this);
    m_children.append(child);
}

CControl *CComposite::current(const QString &containerType) const
{
    CControl *child = at(m_current);
    if (!child)
        return nullptr;
    if (m_type == containerType)
        return child;
    auto *composite = qobject_cast<CComposite *>(child);
    return composite ? composite->current(containerType) : nullptr;
}

void CComposite::clear()
{
    qDeleteAll(m_children);
    m_children.clear();
}

void CComposite::loadFile(const QString &, HRoot *, HNode *, const QString &, MModel *) {}
void CComposite::setPanelKind(const QString &) {}
void CComposite::fillTree(QStandardItem *, QTreeView *) {}
void CComposite::fillTreeItem(QStandardItem *) {}
