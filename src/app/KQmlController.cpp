#include "KQmlController.h"

#include "CCanvas.h"
#include "MModel.h"
#include "VQmlFrame.h"

#include <QSplitter>

KQmlController::KQmlController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    createView();
}

KQmlController::~KQmlController()
{
    destroyView();
}

void KQmlController::init()
{
    if (m_pFrame && m_pModel) {
        m_pModel->setQmlFrame(m_pFrame);
        m_pFrame->setModel(m_pModel);
    }
}

void KQmlController::attachWindow()
{
    destroyView();
    createView();
    init();
    if (m_pModel)
        m_pModel->bindWidgetFactory();
    if (m_pSplitter)
        m_pSplitter->show();
}

void KQmlController::setGeometry(const QRect &rect)
{
    if (!m_pSplitter)
        return;
    m_pSplitter->move(rect.topLeft());
    m_pSplitter->resize(rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
}

void KQmlController::notify(NotifyCode) {}

ControllerType KQmlController::typeId() const
{
    return ControllerQml;
}

void KQmlController::createView()
{
    if (!m_pModel)
        return;
    m_pFrame = new VQmlFrame();
    m_frameContained = false;
    if (!m_pWidget) {
        m_pSplitter = new QSplitter();
        return;
    }
    m_pSplitter = new QSplitter(m_pWidget);
    QWidget *holder = m_pWidget->parentWidget();
    if (!holder)
        return;
    QWidget *container = QWidget::createWindowContainer(m_pFrame, holder);
    m_frameContained = true;
    container->setMinimumSize(200, 200);
    container->setFocusPolicy(Qt::TabFocus);
    if (CCanvas *canvas = m_pModel->canvasSettings())
        canvas->loadDesktop(m_pFrame);
    m_pSplitter->addWidget(container);
}

void KQmlController::destroyView()
{
    if (m_pFrame) {
        m_pFrame->hide();
        m_pFrame->setParent(static_cast<QWindow *>(nullptr));
        m_pFrame->destroy();
    }
    if (m_pModel && m_pModel->qmlFrame() == m_pFrame)
        m_pModel->setQmlFrame(nullptr);
    // The splitter owns the container, and the container owns the frame; a
    // frame that never got a container is ours to delete.
    const bool ownFrame = !m_frameContained;
    delete m_pSplitter.data();
    if (ownFrame)
        delete m_pFrame.data();
    m_pFrame = nullptr;
    m_pSplitter = nullptr;
    m_frameContained = false;
}

VQmlFrame *KQmlController::frame() const
{
    return m_pFrame.data();
}
