#pragma once
#include "KController.h"

#include <QPointer>

#include "VTree.h"


// Controller of the project tree on the "Project" page.
class KTreeController : public KController
{
    Q_OBJECT
public:
    KTreeController(QWidget *widget, MModel *model);
    ~KTreeController() override;

    void setGeometry(const QRect &rect) override;
    ControllerType typeId() const override;

    VTree *tree() const { return m_pTree; }

private:
    QPointer<VTree> m_pTree;
};
