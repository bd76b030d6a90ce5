#pragma once
#include "NotifyCode.h"

#include <QPointF>
#include <QVariant>

class CComposite;
class CControl;
class QObject;
class QQmlContext;
class QQuickItem;
class QString;
class QUrl;

// What only a window can do for a document: its QML view and root
// properties, the active tool, the controllers and the canvas view. A
// document without one shows nothing.
class CDocumentView
{
public:
    virtual ~CDocumentView() = default;

    virtual bool hasView() const = 0;
    virtual QObject *qmlView() const = 0;
    virtual void setQmlRootProperty(const char *name, const QVariant &value) = 0;
    virtual QVariant qmlProperty(const char *name) const = 0;
    virtual QQuickItem *createQmlItem(const QUrl &url, QObject *owner) = 0;
    virtual void restackPanel(CComposite *panel) = 0;
    virtual void selectWithTool(CControl *control, int keys) = 0;
    virtual void toolGesture(CControl *control, QPointF point, int handle, int commandId,
                             int phase) = 0;
    virtual void activateSelectTool() = 0;
    virtual void notifyControllers(NotifyCode code) = 0;
    virtual bool applySkinFile(const QString &name) = 0;
    virtual void refreshCanvasView() = 0;
    // The view's own state (scale, centring, menus, titles), brought up to
    // date before the document's page state and scene title.
    virtual void refreshViewState() = 0;

    // The item made from url in context and owned with its component by
    // owner; null without an owner or an engine, or when url makes no item.
    static QQuickItem *createItemIn(QQmlContext *context, const QUrl &url, QObject *owner);
};
