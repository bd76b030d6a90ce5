import QtQuick
import wmeter

// The bar of a meter with its scale on the left. Every fraction counts from
// the bottom of the bar: band 1 from 0, band 2 on top of it, band 3 on top
// of band 2.
Item {
    id: gauge

    property real minimum: -60
    property real maximum: 0
    property real tickStep: 6
    property int minorTickCount: 5
    property real stopPoint1: 0
    property real stopPoint2: 0
    property real stopPoint3: 0
    property color colour1: "#c3c3c3"
    property color colour2: "#c3c3c3"
    property color colour3: "#c3c3c3"
    property bool markerShown: false
    property real markerPoint: 0
    property bool peakShown: false
    property real peakPoint: 0

    Item {
        id: aligner
        width: MeterGaugeLocalValue.alignerWidth
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        Rectangle {
            id: bar
            objectName: "bar"
            width: MeterGaugeLocalValue.barWidth
            height: Math.max(0, gauge.height - MeterGaugeLocalValue.barHeightDif)
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            color: "#c3c3c3"

            Rectangle {
                id: band1
                objectName: "band1"
                width: parent.width
                height: parent.height * gauge.stopPoint1
                anchors.bottom: parent.bottom
                color: gauge.colour1
            }
            Rectangle {
                id: band2
                objectName: "band2"
                width: parent.width
                height: parent.height * gauge.stopPoint2
                anchors.bottom: band1.top
                color: gauge.colour2
            }
            Rectangle {
                objectName: "band3"
                width: parent.width
                height: parent.height * gauge.stopPoint3
                anchors.bottom: band2.top
                color: gauge.colour3
            }
            Rectangle {
                objectName: "marker"
                visible: gauge.markerShown
                width: parent.width
                height: 2
                y: parent.height * (1 - gauge.markerPoint) - 1
                color: "blue"
            }
            Rectangle {
                objectName: "peak"
                visible: gauge.peakShown
                width: parent.width
                height: 2
                y: parent.height * (1 - gauge.peakPoint) - 1
                color: "red"
            }
        }

        // Ticks and digits as one picture, reaching past the aligner so
        // the top and bottom digits are not cut off.
        WMeterScale {
            id: scale
            objectName: "scale"
            readonly property real overhang: 16
            x: 0
            y: -overhang
            width: bar.x
            height: parent.height + 2 * overhang
            barTop: bar.y + overhang
            barHeight: bar.height
            minimum: gauge.minimum
            maximum: gauge.maximum
            tickStep: gauge.tickStep
            digitOffset: MeterGaugeLocalValue.digitOffset
            color: intrf.textColor
        }
    }
}
