/*
 * Passes the window's resize and close events on to the main controller, which setController
 * supplies after construction. Until then a resize gets only Qt's own handling, and
 * refreshCanvasView and resetQMLFocus do nothing.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "KMainController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QToolBar>
#include <QTranslator>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_pUi(std::make_unique<Ui::MainWindow>())
    , m_pTranslator(new QTranslator)
{
    m_pUi->setupUi(this);
    m_pController = nullptr;
    loadTranslator();
}

MainWindow::~MainWindow()
{
    // The translator has no parent, so it is deleted here; its destructor also removes it from the
    // application.
    delete m_pTranslator;
}

void MainWindow::loadTranslator()
{
    // The English catalogue is empty; it is installed whether or not it loads.
    (void)m_pTranslator->load(QStringLiteral(":/Desktop/MNRT/translators/translate_en.qm"),
                              QString(), QString(), QString());
    QCoreApplication::installTranslator(m_pTranslator);
}

void MainWindow::setController(KController *controller)
{
    // A controller of another type casts to null, which leaves the window without one.
    m_pController = qobject_cast<KMainController *>(controller);
}

void MainWindow::refreshCanvasView()
{
    if (!m_pController)
        return;
    if (KController *qml = m_pController->findController(ControllerQml))
        qml->notify(NotifyCode(0));
}

QMenuBar *MainWindow::findMenuBar() const
{
    return findChild<QMenuBar *>(QStringLiteral("menuBar"));
}

QToolBar *MainWindow::findToolBar() const
{
    return findChild<QToolBar *>(QStringLiteral("mainToolBar"));
}

void MainWindow::resetQMLFocus()
{
    if (m_pController)
        m_pController->resetQMLFocus();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_pController)
        m_pController->setGeometry(QRect(0, 0, event->size().width(), event->size().height()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A close event starts out accepted, so without a controller the window simply closes.
    if (!m_pController)
        return;
    // Asked before going offline, so a refused exit leaves the connection as it was.
    if (m_pController->maybeSave(QStringLiteral("Exit"))) {
        m_pController->goOffline();
        event->accept();
    } else {
        event->ignore();
    }
}
