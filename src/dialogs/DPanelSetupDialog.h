#pragma once
#include "DModalDialog.h"

#include <memory>

class CComposite;
class CDocument;
class QModelIndex;
class QStandardItemModel;
class QTreeView;

namespace Ui {
class DPanelSetupDialog;
}

// The "Layout" dialog: adds, deletes, orders and renames the scenes and
// panels of the canvas. Each step changes the canvas at once and is no
// undoable command; only the site name waits for OK.
class DPanelSetupDialog : public DModalDialog
{
    Q_OBJECT
public:
    static constexpr int MaxScenes = 6;
    static constexpr int MaxPanels = 6;

    explicit DPanelSetupDialog(QWidget *parent = nullptr);
    ~DPanelSetupDialog() override;

    void setModel(CDocument *model) { m_pModel = model; }
    CComposite *selection() const { return m_pSelection; }
    // Whether any step changed the canvas, whatever the dialog's answer.
    bool changedCanvas() const { return m_changedCanvas; }
    QTreeView *treeView() const;
    QStandardItemModel *treeModel() const { return m_pTreeModel; }
    // The document's scenes and panels, filled anew into the model the view
    // shows; the link target picker shows the same tree.
    static void refillLayoutTree(CDocument *document, QStandardItemModel *model, QTreeView *view);

public slots:
    void pass();
    void fail();
    void treeClicked(const QModelIndex &index);
    void treeDoubleClicked(const QModelIndex &index);
    void treeExpanded(const QModelIndex &index);
    void treeCollapsed(const QModelIndex &index);
    void treeEntered(const QModelIndex &index);
    void addScene();
    void deleteScene();
    void addPanel();
    void deletePanel();
    void moveUp();
    void moveDown();
    void editTitle();

protected:
    void initDialog() override;

private:
    void rebuildTree(CComposite *item);
    void updateButtons(const QString &kind);
    bool canAddScene() const;
    CComposite *targetScene() const;
    QString chooseTemplate() const;
    void addPanelFromTemplate(const QString &path, CComposite *scene);
    void ensurePanel();
    void moveBy(int step);
    void editTitleOf(CComposite *composite);

    std::unique_ptr<Ui::DPanelSetupDialog> m_pUi;
    CComposite *m_pSelection = nullptr;
    CDocument *m_pModel = nullptr;
    QStandardItemModel *m_pTreeModel;
    bool m_changedCanvas = false;
};
