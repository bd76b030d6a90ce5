#pragma once

// A document with its contents made and a fake view in place of the window.

#include "CDocument.h"
#include "support/FakeView.h"

class FakeDocument : public CDocument
{
public:
    explicit FakeDocument(qreal viewWidth = 400, qreal viewHeight = 700)
        : fake(viewWidth, viewHeight)
    {
        createContents();
        setView(&fake);
    }
    ~FakeDocument() override { setView(nullptr); }

    FakeView fake;
    QObject &view = fake.view;
    QQmlContext *&qmlContext = fake.qmlContext;
    QHash<QByteArray, QVariant> &properties = fake.properties;
    QList<NotifyCode> &notified = fake.notified;
    QList<CComposite *> &restacked = fake.restacked;
};
