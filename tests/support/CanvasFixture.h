#pragma once

// The builder showing a panel file from the tests' data in edit mode, with
// helpers to find, place and select its controls as the user would.

#include "BToolSelectCommand.h"
#include "CComposite.h"
#include "VGrid.h"
#include "VQmlFrame.h"
#include "WWidget.h"
#include "support/RunningApp.h"

#include <QQuickItem>
#include <QPair>
#include <QStringList>
#include <QTest>

struct CanvasFixture : RunningApp
{
    explicit CanvasFixture(const QString &path)
    {
        loaded = load(path);
        recorder->codes.clear();
    }
    CComposite *panel() const { return model->currentPanel(); }
    CControl *control(const QString &name) const
    {
        return panel() ? panel()->findByName(name) : nullptr;
    }
    WWidget *widget(const QString &name) const
    {
        CControl *c = control(name);
        return c && !c->widgets().isEmpty() ? c->widgets().first() : nullptr;
    }
    QQuickItem *overlay(const QString &name) const
    {
        WWidget *w = widget(name);
        return w ? w->selectionOverlay() : nullptr;
    }
    BToolSelectCommand *tool() const
    {
        return static_cast<BToolSelectCommand *>(model->toolCommand());
    }
    // A press and release on the control's overlay, as the user clicks it.
    void click(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QQuickItem *item = overlay(name);
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, modifiers, centre.toPoint());
    }
    // What a press on each overlay does: the first replaces, the others add.
    void select(const QStringList &names) const
    {
        for (const QString &name : names)
            widget(name)->select(name == names.first() ? 0 : int(Qt::ShiftModifier));
    }
    void place(const QString &name, const QRectF &rect) const { control(name)->setRect(rect); }
    QRectF rect(const QString &name) const { return control(name)->bounds(); }
    using Placed = QList<QPair<QString, QRectF>>;
    // Shows the canvas, puts the named controls where given and selects them
    // in that order; false when the canvas did not come up.
    bool showSelected(const Placed &placed) const
    {
        if (!loaded || !QTest::qWaitForWindowExposed(model->qmlFrame()))
            return false;
        QStringList names;
        for (const auto &p : placed) {
            place(p.first, p.second);
            names << p.first;
        }
        if (!names.isEmpty())
            select(names);
        return true;
    }
    // The snap grid's step at the view's scale.
    qreal gridStep() const { return qreal(VGrid(model->scale()).step()); }
    QStringList names(const QList<CControl *> &controls) const
    {
        QStringList list;
        for (CControl *c : controls)
            list << c->name();
        return list;
    }
    // The panel's controls in list order, the last drawn on top.
    QStringList order() const { return names(panel()->children()); }
    QStringList selected() const
    {
        QStringList list;
        for (CControl *c : panel()->children()) {
            if (c->selection() == 1)
                list << c->name();
        }
        return list;
    }
    QStringList grouped() const { return names(tool()->selection().children()); }
    bool loaded = false;
};
