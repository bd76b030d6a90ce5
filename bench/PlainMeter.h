// A meter as plain QML items draw it, for the floors of the meter benchmarks:
// the root properties a meter shows a reading by, and the same bar drawn with
// no code of ours.
#pragma once

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <vector>

namespace Bench {

// The root properties a meter widget writes, in its own order.
inline const char *const MeterProperties[] = {
    "isPeakEnabled",   "peakLevelPoint", "colorStopPoint1", "colorStopPoint2",
    "colorStopPoint3", "colorAtPoint1",  "colorAtPoint2",   "colorAtPoint3"};

// Title, bar, three bands, peak line, units.
inline const char *const PlainMeterQml = R"(import QtQuick
Item {
    id: meter
    width: 25; height: 320; z: 1
    property bool isPeakEnabled
    property real peakLevelPoint
    property real colorStopPoint1
    property real colorStopPoint2
    property real colorStopPoint3
    property color colorAtPoint1: "#C3C3C3"
    property color colorAtPoint2: "#C3C3C3"
    property color colorAtPoint3: "#C3C3C3"
    Text {
        id: title
        width: parent.width; height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        text: "Level"
        font.pixelSize: 12
    }
    Rectangle {
        id: bar
        anchors.top: title.bottom
        x: 12; width: 10; height: parent.height * 0.87
        color: "#c3c3c3"
        Rectangle {
            id: band1
            width: parent.width; height: parent.height * meter.colorStopPoint1
            anchors.bottom: parent.bottom
            color: meter.colorAtPoint1
        }
        Rectangle {
            id: band2
            width: parent.width; height: parent.height * meter.colorStopPoint2
            anchors.bottom: band1.top
            color: meter.colorAtPoint2
        }
        Rectangle {
            width: parent.width; height: parent.height * meter.colorStopPoint3
            anchors.bottom: band2.top
            color: meter.colorAtPoint3
        }
        Rectangle {
            visible: meter.isPeakEnabled
            width: parent.width; height: 2
            y: parent.height * (1 - meter.peakLevelPoint) - 1
            color: "red"
        }
    }
    Text {
        anchors.top: bar.bottom
        width: parent.width; height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        text: "dB"
        font.pixelSize: 12
    }
}
)";

// Plain meters on a window, perRow to a row, rows rowHeight apart.
inline std::vector<std::unique_ptr<QQuickItem>>
makePlainMeters(QQmlEngine *engine, QQuickWindow *window, int count, int perRow, int rowHeight)
{
    QQmlComponent component(engine);
    component.setData(PlainMeterQml, QUrl());
    std::vector<std::unique_ptr<QQuickItem>> meters;
    for (int i = 0; i < count; ++i) {
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qFatal("plain meter did not load: %s", qPrintable(component.errorString()));
        item->setParentItem(window->contentItem());
        item->setPosition(QPointF(10 + (i % perRow) * 32, 10 + (i / perRow) * rowHeight));
        meters.emplace_back(item);
    }
    return meters;
}

} // namespace Bench
