import QtQuick

// The invisible extent of a control made from a template. The factory makes
// its widget object under it.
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
}
