import QtQuick
import wframe

// The invisible extent of a control made from a template.
Rectangle {
    id: bounds
    x: 0
    y: 0
    z: 1
    width: 200
    height: 200
    visible: false
    color: "transparent"
    border.width: 1
    border.color: "transparent"

    property bool selEnable: false

    WFrame {
        id: wwidget
        objectName: "widget"
    }
}
