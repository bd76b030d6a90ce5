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
    if (!m_pWidget) {
        m_pSplitter = new QSplitter();
        return;
    }
    m_pSplitter = new QSplitter(m_pWidget);
    QWidget *holder = m_pWidget->parentWidget();
    if (!holder)
        return;
    QWidget *container = QWidget::createWindowContainer(m_pFrame, holder);
    container->setMinimumSize(200, 200);
    container->setFocusPolicy(Qt::TabFocus);
    m_pFrame->registerTypes();
    m_pFrame->setSetupMenu(tr("About Meridyn Remote...,Project Information...,Network Status..."));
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
    // Clearing the frame's parent takes it out of its container, so deleting
    // the splitter (and the container with it) no longer deletes the frame:
    // delete whatever is left of it here.
    delete m_pSplitter.data();
    delete m_pFrame.data();
    m_pFrame = nullptr;
    m_pSplitter = nullptr;
}

VQmlFrame *KQmlController::frame() const
{
    return m_pFrame.data();
}
