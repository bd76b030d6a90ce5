#pragma once

// A control of one of the choice and text kinds on the shown panel, read
// from its elements through the real factory and bound to a transform that
// records what it is given and a protocol that records what it sends.

#include "support/CanvasTestEnv.h"
#include "PProtocol.h"
#include "TTransform.h"

#include <QQuickItem>

namespace WidgetTest {

class IntTransform : public TTransform
{
public:
    void setIntValue(int value) override { sentValue = value; }
    void replyInt(int &value) const override { value = reply; }
    void setValueText(const QString &text) override { sentText = text; }
    QString displayText() const override { return display; }
    // A device reply as the protocol hands it over.
    void answer(int value)
    {
        reply = value;
        emit replyValueReady();
    }

    int sentValue = -100;
    int reply = 0;
    QString sentText;
    QString display;
};

class IntProtocol : public PProtocol
{
public:
    bool sendValue(TTransform *transform) override
    {
        auto *t = static_cast<IntTransform *>(transform);
        sent << t->sentValue;
        texts << t->sentText;
        return true;
    }
    QList<int> sent;
    QStringList texts;
};

class ChoiceFixture
{
public:
    ChoiceFixture() = default;
    ~ChoiceFixture()
    {
        delete pCanvas;
        pCanvas = nullptr;
    }

    template<typename W>
    W *make(const QString &key, const Elements &elements, HNode *node = nullptr, bool bind = true)
    {
        auto *control = new CControl;
        control->setModel(&pCanvas->model);
        if (node) {
            if (!node->parentNode())
                root.addChild(node);
            control->setNode(node);
        }
        pCanvas->home->addChild(control);
        auto *widget = qobject_cast<W *>(feedWidget(*control, key, elements));
        if (!widget)
            return nullptr;
        control->setVisible(true);
        if (bind) {
            transform.setAttributes(&control->attributes());
            widget->setTransform(&transform);
            widget->setProtocol(&protocol);
            widget->setAttributes(&control->attributes());
        }
        return widget;
    }

    QPoint centreOf(WWidget *widget) const
    {
        auto *item = qobject_cast<QQuickItem *>(widget->rootItem());
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QPoint at) { QTest::mouseClick(&pCanvas->env.frame, Qt::LeftButton, {}, at); }
    void press(QPoint at) { QTest::mousePress(&pCanvas->env.frame, Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(&pCanvas->env.frame, Qt::LeftButton, {}, at); }

    Canvas *pCanvas = new Canvas;
    HRoot root;
    IntTransform transform;
    IntProtocol protocol;
};

} // namespace WidgetTest
