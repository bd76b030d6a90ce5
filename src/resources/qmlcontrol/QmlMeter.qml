import QtQuick
import wmeter

// A level bar: the title above, the gauge with its scale, the units below.
// The widget sets the bands, the peak line and the marker.
Item {
    id: meter
    x: 0
    y: 0
    z: 1
    width: 25
    height: 320
    visible: false

    property string text: ""
    property bool selEnable: true
    property bool isMarkerEnabled: false
    property real markerLevelPoint: 0
    property real peakLevelPoint: 0
    property bool isPeakEnabled: false
    readonly property real maxColorStopPoint1: 0.667
    readonly property real maxColorStopPoint2: 0.233
    readonly property real maxColorStopPoint3: 0.1
    property real colorStopPoint1: maxColorStopPoint1
    property real colorStopPoint2: maxColorStopPoint2
    property real colorStopPoint3: maxColorStopPoint3
    property color colorAtPoint1: "#C3C3C3"
    property color colorAtPoint2: "#C3C3C3"
    property color colorAtPoint3: "#C3C3C3"

    WMeter {
        id: wwidget
        objectName: "widget"
    }

    Text {
        id: title
        anchors.top: parent.top
        width: parent.width
        height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: meter.text
        color: intrf.textColor
        font.pixelSize: Math.max(1, height * 0.7)
    }

    MeterGauge {
        id: gauge
        objectName: "gauge"
        anchors.top: title.bottom
        width: parent.width
        height: parent.height * 0.87
        minimum: wwidget.minimum
        maximum: wwidget.maximum
        stopPoint1: meter.colorStopPoint1
        stopPoint2: meter.colorStopPoint2
        stopPoint3: meter.colorStopPoint3
        colour1: meter.colorAtPoint1
        colour2: meter.colorAtPoint2
        colour3: meter.colorAtPoint3
        markerShown: meter.isMarkerEnabled
        markerPoint: meter.markerLevelPoint
        peakShown: meter.isPeakEnabled
        peakPoint: meter.peakLevelPoint
    }

    Text {
        id: units
        anchors.top: gauge.bottom
        anchors.topMargin: parent.height * 0.01
        width: parent.width
        height: parent.height * 0.06
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: wwidget.unitsText
        color: intrf.textColor
        font.pixelSize: Math.max(1, height * 0.7)
    }
}
