/*
 * Passes requests from the document on to the window's QML interface, the active tool, the
 * controllers and the main window. These are fetched from the model at the time of the call and
 * not kept, so a replaced one is picked up by the next call. Without an interface, tool or window,
 * the methods that need it do nothing or return false, null or an invalid value.
 */
#include "MDocumentView.h"

#include "BCommand.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "KComposite.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "USkinLoader.h"

#include <QQmlContext>
#include <QQuickItem>

bool MDocumentView::hasView() const
{
    return m_model.qmlInterface() != nullptr;
}

QObject *MDocumentView::qmlView() const
{
    MQmlInterface *root = m_model.qmlInterface();
    return root ? root->viewItem() : nullptr;
}

void MDocumentView::setQmlRootProperty(const char *name, const QVariant &value)
{
    if (MQmlInterface *root = m_model.qmlInterface())
        root->setProperty(name, value);
}

QVariant MDocumentView::qmlProperty(const char *name) const
{
    MQmlInterface *root = m_model.qmlInterface();
    // Without an interface the result is an invalid QVariant, the same as for a property name that
    // does not exist.
    return root ? root->property(name) : QVariant();
}

QQuickItem *MDocumentView::createQmlItem(const QUrl &url, QObject *owner)
{
    return createItemIn(m_model.qmlContext(), url, owner);
}

void MDocumentView::restackPanel(CComposite *panel)
{
    auto *view = qobject_cast<QQuickItem *>(qmlView());
    if (!m_model.qmlInterface() || !panel || !view)
        return;
    // Setting the parent an item already has changes nothing in Qt Quick, so it is cleared first.
    // The panel then becomes the last child of the view and is drawn above siblings with the same
    // z.
    panel->setParentItem(nullptr);
    panel->setParentItem(view);
}

void MDocumentView::selectWithTool(CControl *control, int keys)
{
    BCommand *tool = m_model.toolCommand();
    if (!tool)
        return;
    // Set before the selection, so that the tool knows the keys when it takes the control.
    tool->setModifiers(keys);
    tool->selectItem(control);
    tool->activate(0);
}

void MDocumentView::toolGesture(CControl *control, QPointF point, int handle, int commandId,
                                int phase)
{
    BCommand *tool = m_model.toolCommand();
    if (!tool)
        return;
    tool->setControl(control);
    tool->mouseEvent(point, handle, commandId, phase);
}

void MDocumentView::activateSelectTool()
{
    if (BCommand *tool = m_model.toolCommand())
        tool->activate(1);
}

void MDocumentView::notifyControllers(NotifyCode code)
{
    // The controllers would read a tree that is half gone.
    if (m_model.controllers() && !m_model.isClearing())
        m_model.controllers()->notify(code);
}

bool MDocumentView::applySkinFile(const QString &name)
{
    MQmlInterface *root = m_model.qmlInterface();
    if (!root)
        return false;
    USkinLoader loader(root);
    const bool loaded = loader.loadSkin(name);
    if (loaded && m_model.canvasSettings())
        m_model.canvasSettings()->refresh();
    return loaded;
}

void MDocumentView::refreshCanvasView()
{
    if (auto *window = qobject_cast<MainWindow *>(m_model.mainWindow()))
        window->refreshCanvasView();
}

void MDocumentView::refreshViewState()
{
    m_model.updateScale();
    m_model.centerControls();
    m_model.updateSceneMenu();
    m_model.updateHeaderTitle();
}
