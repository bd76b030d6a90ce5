import QtQuick

// Edit-mode overlay of a control's item: a press selects the control and
// starts a move, the two handles resize it, keys nudge it.
Item {
    id: overlay
    // Sized to the control's item by the widget, which follows the item's
    // size; a binding to the item's size would slow every move of the item.
    x: 0
    y: 0
    z: 20

    property real xorg: 0
    property real yorg: 0
    property int thumbsize: 7
    property color editcolor: intrf.editColor
    property bool enableedit: false
    property alias vis: selectionFrame.visible

    signal select(int modifiers)

    onVisibleChanged: {
        vis = false
        intrf.cancelEdit()
    }

    // Offsets are taken in scene coordinates, as the item moves with the drag.
    function scenePoint(area, mouse) {
        return area.mapToItem(null, mouse.x, mouse.y)
    }

    MouseArea {
        id: moveArea
        anchors.fill: parent
        onPressed: function(mouse) {
            var p = overlay.scenePoint(moveArea, mouse)
            overlay.xorg = p.x
            overlay.yorg = p.y
            overlay.forceActiveFocus()
            overlay.select(mouse.modifiers)
            intrf.moveControl(0, 0, 1)
        }
        onPositionChanged: function(mouse) {
            var p = overlay.scenePoint(moveArea, mouse)
            intrf.moveControl(p.x - overlay.xorg, p.y - overlay.yorg, 2)
        }
        onReleased: function(mouse) {
            var p = overlay.scenePoint(moveArea, mouse)
            intrf.moveControl(p.x - overlay.xorg, p.y - overlay.yorg, 3)
        }
        onDoubleClicked: intrf.doubleClickControl()
    }

    Keys.onPressed: function(event) {
        intrf.keyEvent(event.key, event.modifiers, event.isAutoRepeat, 1)
    }
    Keys.onReleased: function(event) {
        intrf.keyEvent(event.key, event.modifiers, event.isAutoRepeat, 3)
    }

    Rectangle {
        id: selectionFrame
        objectName: "selectionFrame"
        anchors.fill: parent
        visible: false
        color: "transparent"
        border.width: 2
        border.color: overlay.editcolor

        Rectangle {
            id: rightHandle
            objectName: "rightHandle"
            width: overlay.thumbsize
            height: overlay.thumbsize
            x: parent.width - width / 2
            y: (parent.height - height) / 2
            color: overlay.editcolor
            visible: overlay.enableedit

            MouseArea {
                id: rightArea
                anchors.fill: parent
                cursorShape: Qt.SizeHorCursor
                onPressed: function(mouse) {
                    var p = overlay.scenePoint(rightArea, mouse)
                    overlay.xorg = p.x
                    overlay.yorg = p.y
                    intrf.resizeControl(0, 0, 4, 1)
                }
                onPositionChanged: function(mouse) {
                    var p = overlay.scenePoint(rightArea, mouse)
                    intrf.resizeControl(p.x - overlay.xorg, 0, 4, 2)
                }
                onReleased: function(mouse) {
                    var p = overlay.scenePoint(rightArea, mouse)
                    intrf.resizeControl(p.x - overlay.xorg, 0, 4, 3)
                }
            }
        }

        Rectangle {
            id: bottomHandle
            objectName: "bottomHandle"
            width: overlay.thumbsize
            height: overlay.thumbsize
            x: (parent.width - width) / 2
            y: parent.height - height / 2
            color: overlay.editcolor
            visible: overlay.enableedit

            MouseArea {
                id: bottomArea
                anchors.fill: parent
                cursorShape: Qt.SizeVerCursor
                onPressed: function(mouse) {
                    var p = overlay.scenePoint(bottomArea, mouse)
                    overlay.xorg = p.x
                    overlay.yorg = p.y
                    intrf.resizeControl(0, 0, 8, 1)
                }
                onPositionChanged: function(mouse) {
                    var p = overlay.scenePoint(bottomArea, mouse)
                    intrf.resizeControl(0, p.y - overlay.yorg, 8, 2)
                }
                onReleased: function(mouse) {
                    var p = overlay.scenePoint(bottomArea, mouse)
                    intrf.resizeControl(0, p.y - overlay.yorg, 8, 3)
                }
            }
        }
    }
}
