#pragma once
#include "DModalDialog.h"

#include <memory>

class CComposite;
class CDocument;
class QModelIndex;
class QStandardItemModel;
class QTreeView;

namespace Ui {
class DPanelSelectDialog;
}

// Picks one panel of the canvas as a link target. The panel that the given
// path names is preselected; only panels can be picked, and a null
// selection after OK means none was.
class DPanelSelectDialog : public DModalDialog
{
    Q_OBJECT
public:
    explicit DPanelSelectDialog(QWidget *parent = nullptr);
    ~DPanelSelectDialog() override;

    void setModel(CDocument *model) { m_pModel = model; }
    void setPath(const QString &path) { m_path = path; }
    void setRefreshOnAccept(bool refresh) { m_refreshOnAccept = refresh; }
    CComposite *selection() const { return m_pSelection; }
    QTreeView *treeView() const;
    QStandardItemModel *treeModel() const { return m_pTreeModel; }

public slots:
    void pass();
    void fail();
    void treeClicked(const QModelIndex &index);
    void treeDoubleClicked(const QModelIndex &index);

protected:
    void initDialog() override;

private:
    void preselect();
    static bool isPanel(const CComposite *composite);

    std::unique_ptr<Ui::DPanelSelectDialog> m_pUi;
    CComposite *m_pSelection = nullptr;
    CDocument *m_pModel = nullptr;
    QString m_path;
    bool m_refreshOnAccept = true;
    QStandardItemModel *m_pTreeModel;
};
