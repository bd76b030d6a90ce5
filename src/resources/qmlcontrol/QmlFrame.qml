import QtQuick

// A filled rectangle with an optional border, placed from the graphics palette.
Rectangle {
    id: frame
    z: 1
    width: 200
    height: 200
    visible: false

    // The widget object takes the colours and the corner radius from the
    // interface, and draws the fill, the corners and the border from these
    // (no bindings: a panel holds frames by the thousand). The factory makes
    // the widget object under this item.
    property color fieldColor
    property color borderColor
    property real frameRadius
    property real borderWidth: 0.5
    // The border width times the interface's pixel scale.
    property real trueWidth
    property bool selEnable: true
    property bool hasBorder: true
}
