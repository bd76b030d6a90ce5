#pragma once
// A fader's knob dragged as a finger does it: down by a quarter of its
// travel, or past its top.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// From the knob's centre to a point of the fader (its own coordinates).
inline bool dragKnobTo(QQuickWindow *window, QQuickItem *fader, QPointF target)
{
    auto *knob = fader ? fader->findChild<QQuickItem *>(QStringLiteral("knob")) : nullptr;
    if (!knob)
        return false;
    const QPointF from = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
    const QPointF to = fader->mapToScene(target);
    QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(window, ((from + to) / 2).toPoint());
    QTest::mouseMove(window, to.toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());
    return true;
}

inline bool dragKnobDown(QQuickWindow *window, QQuickItem *fader)
{
    auto *knob = fader ? fader->findChild<QQuickItem *>(QStringLiteral("knob")) : nullptr;
    if (!knob)
        return false;
    const QPointF centre = fader->mapFromItem(knob, QPointF(knob->width() / 2, knob->height() / 2));
    return dragKnobTo(window, fader, centre + QPointF(0, (fader->height() - knob->height()) / 4));
}

inline bool dragKnobPastTop(QQuickWindow *window, QQuickItem *fader)
{
    return fader && dragKnobTo(window, fader, QPointF(fader->width() / 2, -20));
}
