#pragma once

// A document with a small fake view instead of the window: root properties
// are kept in a map, and the view is an object that reports its size.

#include "CDocument.h"

#include <QHash>
#include <QObject>
#include <QVariant>

class FakeDocument : public CDocument
{
public:
    explicit FakeDocument(qreal viewWidth = 400, qreal viewHeight = 700)
    {
        createContents();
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
    void notifyControllers(NotifyCode code) override { notified.append(code); }
    void restackPanel(CComposite *panel) override { restacked.append(panel); }

    mutable QObject view;
    QHash<QByteArray, QVariant> properties;
    QList<NotifyCode> notified;
    QList<CComposite *> restacked;
};
