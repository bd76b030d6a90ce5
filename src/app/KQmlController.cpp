#include "KQmlController.h"

#include "CCanvas.h"
#include "MModel.h"
#include "VQmlFrame.h"

#include <QQmlEngine>
#include <QSplitter>

KQmlController::KQmlController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    createView();
}

KQmlController::~KQmlController()
{
    // The engine goes first, as it went with the view before: QML still alive
    // (the open set's controls) then never reads the interface going with it.
    delete m_pEngine;
    m_pEngine = nullptr;
    destroyView(m_pFrame, m_pSplitter);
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
    // The new view publishes its interface in the shared engine before the
    // old one goes, so that QML kept alive there (the dashboard) reads the new
    // interface and never one that is gone.
    const QPointer<VQmlFrame> oldFrame = m_pFrame;
    const QPointer<QSplitter> oldSplitter = m_pSplitter;
    createView();
    destroyView(oldFrame, oldSplitter);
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
    if (!m_pWidget) {
        m_pFrame = new VQmlFrame();
        m_pSplitter = new QSplitter();
        return;
    }
    if (!m_pEngine)
        m_pEngine = new QQmlEngine();
    m_pFrame = new VQmlFrame(m_pEngine);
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

void KQmlController::destroyView(VQmlFrame *frame, QSplitter *splitter)
{
    if (frame) {
        frame->hide();
        frame->setParent(static_cast<QWindow *>(nullptr));
        frame->destroy();
    }
    if (m_pModel && frame && m_pModel->qmlFrame() == frame)
        m_pModel->setQmlFrame(nullptr);
    // Clearing the frame's parent takes it out of its container, so deleting
    // the splitter (and the container with it) no longer deletes the frame:
    // delete whatever is left of it here.
    delete splitter;
    delete frame;
    if (m_pFrame == frame)
        m_pFrame = nullptr;
    if (m_pSplitter == splitter)
        m_pSplitter = nullptr;
}

VQmlFrame *KQmlController::frame() const
{
    return m_pFrame.data();
}
