/*
 * Shows message boxes, either as a plain widget box or as a QML item that doModal creates on the
 * canvas and waits for in a local event loop. The box pointer doubles as the open flag, and
 * close() both discards the box and ends the loop. File, texts and context must be set before
 * doModal, which reads them once.
 */
#include "DQmlMessageDialog.h"

#include "DialogLogging.h"
#include "VModeManager.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

DQmlMessageDialog::DQmlMessageDialog(QObject *parent)
    : QObject(parent)
{
}

DQmlMessageDialog::~DQmlMessageDialog() = default;

void DQmlMessageDialog::setContext(QQmlContext *context)
{
    m_pContext = context;
}

QQmlContext *DQmlMessageDialog::context() const
{
    return m_pContext;
}

void DQmlMessageDialog::showMessageBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr,
                    Qt::Dialog | Qt::CustomizeWindowHint);
    // Project and network texts come from files and devices: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int DQmlMessageDialog::doModal()
{
    auto *canvas = qobject_cast<QQuickItem *>(VModeManager::instance()->canvasObject());
    QQmlEngine *engine = m_pContext ? m_pContext->engine() : nullptr;
    if (!canvas || !engine || isOpen())
        return 0;
    QQmlComponent component(engine, m_qmlFile);
    auto *box = qobject_cast<QQuickItem *>(component.create(m_pContext));
    if (!box) {
        qCWarning(lcDialogs) << "Cannot show the message box" << m_qmlFile
                             << component.errorString();
        return 0;
    }
    box->setParentItem(canvas);
    // The parent item makes the box visible on the canvas; the QObject parent makes the canvas its
    // owner, so the box is destroyed with it.
    box->setParent(canvas);
    box->setProperty("button", m_buttonText);
    box->setProperty("title", m_title);
    box->setProperty("text", m_text);
    box->setVisible(true);
    m_pBox = box;
    VModeManager::instance()->setModalObject(box);
    // The box closes by quitting its engine.
    connect(engine, &QQmlEngine::quit, this, &DQmlMessageDialog::close, Qt::UniqueConnection);

    QEventLoop loop;
    m_pLoop = &loop;
    // A handler that ran during the setup may already have closed the box; the loop would then
    // wait for a quit that has passed.
    if (isOpen())
        loop.exec();
    m_pLoop = nullptr;
    disconnect(engine, &QQmlEngine::quit, this, &DQmlMessageDialog::close);
    return 1;
}

void DQmlMessageDialog::close()
{
    if (m_pBox) {
        // Deleted later, because the call can come from a handler of the box itself.
        m_pBox->deleteLater();
        m_pBox = nullptr;
        VModeManager::instance()->setModalObject(nullptr);
    }
    if (m_pLoop)
        m_pLoop->quit();
}

void DQmlMessageDialog::quit()
{
    close();
    // The engine's quit signal leads to close(), so closed() is emitted only when this slot is
    // called.
    emit closed();
}
