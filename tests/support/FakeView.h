#pragma once

// A small fake of the window's view for a document: root properties are kept
// in a map, the view is an object that reports its size, and the controller
// notices and restacked panels are recorded. Given a QML context, it makes QML
// items in it as the window does.

#include "CDocumentView.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

class FakeView : public CDocumentView
{
public:
    explicit FakeView(qreal viewWidth = 400, qreal viewHeight = 700)
    {
        view.setProperty("width", viewWidth);
        view.setProperty("height", viewHeight);
    }

    bool hasView() const override { return true; }
    QObject *qmlView() const override { return &view; }
    void setQmlRootProperty(const char *name, const QVariant &value) override
    {
        properties.insert(QByteArray(name), value);
    }
    QVariant qmlProperty(const char *name) const override
    {
        return properties.value(QByteArray(name));
    }
    QQuickItem *createQmlItem(const QUrl &url, QObject *owner) override
    {
        return createItemIn(qmlContext, url, owner);
    }
    void restackPanel(CComposite *panel) override { restacked.append(panel); }
    void selectWithTool(CControl *, int) override {}
    void toolGesture(CControl *, QPointF, int, int, int) override {}
    void activateSelectTool() override {}
    void notifyControllers(NotifyCode code) override { notified.append(code); }
    bool applySkinFile(const QString &) override { return false; }
    void refreshCanvasView() override {}
    void refreshViewState() override {}

    mutable QObject view;
    QQmlContext *qmlContext = nullptr;
    QHash<QByteArray, QVariant> properties;
    QList<NotifyCode> notified;
    QList<CComposite *> restacked;
};
