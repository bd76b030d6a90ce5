import QtQuick
import wframe

// A filled rectangle with an optional border, placed from the graphics palette.
Rectangle {
    id: frame
    x: 0
    y: 0
    z: 1
    width: 200
    height: 200
    visible: false

    property color fieldColor: intrf.fieldColor
    property color borderColor: intrf.borderColor
    property real frameRadius: intrf.controlRadius
    property real borderWidth: 0.5
    property real trueWidth: borderWidth * intrf.pixelScale
    property bool selEnable: true
    property bool hasBorder: true

    color: fieldColor
    radius: frameRadius
    // The border is drawn in whole pixels, never thinner than one.
    border.width: Math.max(1, Math.round(trueWidth))
    border.color: hasBorder ? borderColor : "transparent"

    // Presses on a frame stop here and do not reach the items below.
    MouseArea {
        anchors.fill: parent
        propagateComposedEvents: false
    }

    WFrame {
        id: wwidget
        objectName: "widget"
    }
}
