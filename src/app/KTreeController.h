#pragma once
#include "KController.h"

#include <QModelIndex>
#include <QPointer>

#include "VModel.h"
#include "VTree.h"

class QStandardItem;

// Controller of the project tree on the "Project" page: the palette of
// devices, graphics, system controls and panel links that the user drags
// onto the canvas.
class KTreeController : public KController
{
    Q_OBJECT
public:
    KTreeController(QWidget *widget, MModel *model);
    ~KTreeController() override;

    void init() override;
    void setGeometry(const QRect &rect) override;
    void setEditEnabled(bool enabled) override;
    void clear() override;
    void build() override;
    void setTitle(const QString &path) override;
    void notify(NotifyCode code) override;
    void itemDoubleClicked(QMouseEvent *event) override;
    ControllerType typeId() const override;

    void rebuildLinks();
    void openLinkItem(const QModelIndex &index);

    VTree *tree() const { return m_pTree; }
    VModel *itemModel() const { return m_pItemModel; }

private:
    void appendGraphics();
    void appendSystem();
    void appendLinks();

    QPointer<VTree> m_pTree;
    VModel *m_pItemModel = nullptr;
};
