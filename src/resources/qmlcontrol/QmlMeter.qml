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
    readonly property real maxColorStopPoint1: 0.667
    readonly property real maxColorStopPoint2: 0.233
    readonly property real maxColorStopPoint3: 0.1
    // Straight into the gauge: a reading sets these many times a second, and
    // the widget writes the gauge's own properties, these being for readers.
    property alias isMarkerEnabled: gauge.markerShown
    property alias markerLevelPoint: gauge.markerPoint
    property alias peakLevelPoint: gauge.peakPoint
    property alias isPeakEnabled: gauge.peakShown
    property alias colorStopPoint1: gauge.stopPoint1
    property alias colorStopPoint2: gauge.stopPoint2
    property alias colorStopPoint3: gauge.stopPoint3
    property alias colorAtPoint1: gauge.colour1
    property alias colorAtPoint2: gauge.colour2
    property alias colorAtPoint3: gauge.colour3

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
        stopPoint1: meter.maxColorStopPoint1
        stopPoint2: meter.maxColorStopPoint2
        stopPoint3: meter.maxColorStopPoint3
        colour1: "#C3C3C3"
        colour2: "#C3C3C3"
        colour3: "#C3C3C3"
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
