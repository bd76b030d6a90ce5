#pragma once
#include "CControl.h"

#include <QList>

class HNode;
class HRoot;
class QStandardItem;
class QTreeView;

// Placeholder with the interface the application core calls; the canvas
// model provides the real composite. It only keeps and owns its children.
class CComposite : public CControl
{
    Q_OBJECT
public:
    CComposite();
    ~CComposite() override;

    void addChild(CControl *child);
    int count() const { return m_children.size(); }
    CControl *at(int index) const { return m_children.value(index, nullptr); }
    int currentIndex() const { return m_current; }
    CControl *current(const QString &containerType) const;
    void clear();

    void loadFile(const QString &path, HRoot *root, HNode *node, const QString &controlName,
                  MModel *model);
    void setPanelKind(const QString &kind);
    void fillTree(QStandardItem *parent, QTreeView *view);
    void fillTreeItem(QStandardItem *item);

private:
    QList<CControl *> m_children;
    int m_current = 0;
};
