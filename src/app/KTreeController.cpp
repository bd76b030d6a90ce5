#include "KTreeController.h"

#include "VTree.h"

KTreeController::KTreeController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    m_pTree = new VTree(widget);
}

KTreeController::~KTreeController()
{
    delete m_pTree.data();
}

void KTreeController::setGeometry(const QRect &rect)
{
    if (m_pTree)
        m_pTree->setGeometry(rect);
}

ControllerType KTreeController::typeId() const
{
    return ControllerTree;
}
