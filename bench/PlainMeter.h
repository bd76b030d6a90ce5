// A meter as plain QML items draw it, for the floors of the meter benchmarks:
// the root properties a meter shows a reading by, and the same bar drawn with
// no code of ours.
#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Bench {

// The root properties a meter widget writes, in its own order.
inline const char *const MeterProperties[] = {
    "isPeakEnabled",   "peakLevelPoint", "colorStopPoint1", "colorStopPoint2",
    "colorStopPoint3", "colorAtPoint1",  "colorAtPoint2",   "colorAtPoint3"};

// The builder meter's gauge properties the root ones alias, in the same order.
inline const char *const GaugeProperties[] = {"peakShown",  "peakPoint", "stopPoint1", "stopPoint2",
                                              "stopPoint3", "colour1",   "colour2",    "colour3"};

// Title, scale, bar, three bands, peak line, units, laid out as a meter lays
// them out: the scale is a picture reaching past the bar at both ends, and the
// gauge is wider than the meter.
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
    property url scaleSource
    Text {
        id: title
        width: parent.width; height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "Level"
        font.pixelSize: Math.max(1, height * 0.7)
    }
    Item {
        id: gauge
        anchors.top: title.bottom
        width: parent.width; height: parent.height * 0.87
        Item {
            width: 66; height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            Image {
                x: 0; y: -16
                width: bar.x; height: parent.height + 32
                sourceSize.width: width; sourceSize.height: height
                source: meter.scaleSource
            }
            Rectangle {
                id: bar
                width: 15; height: Math.max(0, gauge.height - 10)
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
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
        }
    }
    Text {
        anchors.top: gauge.bottom
        anchors.topMargin: parent.height * 0.01
        width: parent.width; height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "dB"
        font.pixelSize: Math.max(1, height * 0.7)
    }
}
)";

// A scale picture for the plain meters, drawn once: ticks and digits on a
// clear ground. Each meter decodes it at the size it shows it at.
inline QUrl plainScalePicture()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scale.png"));
    if (!QFile::exists(path)) {
        QImage picture(51, 310, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        for (int i = 0; i <= 10; ++i) {
            const int y = 16 + (278 * (10 - i)) / 10;
            painter.fillRect(QRect(44, y, 6, 1), Qt::black);
            painter.drawText(QRect(0, y - 5, 40, 10), Qt::AlignRight, QString::number(-6 * i));
        }
        painter.end();
        picture.save(path);
    }
    return QUrl::fromLocalFile(path);
}

// Plain meters on a window, perRow to a row, rows rowHeight apart.
inline std::vector<std::unique_ptr<QQuickItem>>
makePlainMeters(QQmlEngine *engine, QQuickWindow *window, int count, int perRow, int rowHeight)
{
    QQmlComponent component(engine);
    component.setData(PlainMeterQml, QUrl());
    const QUrl scale = plainScalePicture();
    std::vector<std::unique_ptr<QQuickItem>> meters;
    for (int i = 0; i < count; ++i) {
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qFatal("plain meter did not load: %s", qPrintable(component.errorString()));
        item->setProperty("scaleSource", scale);
        item->setParentItem(window->contentItem());
        item->setPosition(QPointF(10 + (i % perRow) * 32, 10 + (i / perRow) * rowHeight));
        meters.emplace_back(item);
    }
    return meters;
}

} // namespace Bench
