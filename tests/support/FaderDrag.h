#pragma once
// A fader's knob dragged down by a quarter of its travel, as a finger does it.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

inline bool dragKnobDown(QQuickWindow *window, QQuickItem *fader)
{
    auto *knob = fader ? fader->findChild<QQuickItem *>(QStringLiteral("knob")) : nullptr;
    if (!knob)
        return false;
    const QPointF from = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
    const QPointF to = from + QPointF(0, (fader->height() - knob->height()) / 4);
    QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(window, ((from + to) / 2).toPoint());
    QTest::mouseMove(window, to.toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());
    return true;
}
