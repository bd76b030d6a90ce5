import QtQuick

// The grip of one polygon vertex, centred on it. Dragging it moves the
// vertex; Ctrl+Shift on it asks the native widget to delete the vertex.
Rectangle {
    id: handle
    width: 10
    height: 10
    color: "grey"
    visible: false

    property int associatedVertex: -1
    property var shapePathObj: null
    property bool isEndpoint: false
    property var regionRootObj: null
    property var regionWidgetObj: null
    property bool placing: false

    function place(px, py) {
        placing = true
        x = px - width / 2
        y = py - height / 2
        placing = false
    }

    function follow() {
        if (!placing && regionRootObj)
            regionRootObj.moveVertex(associatedVertex, x + width / 2, y + height / 2)
    }

    onXChanged: follow()
    onYChanged: follow()

    MouseArea {
        id: handleArea
        anchors.fill: parent
        hoverEnabled: true
        property bool deleting: false
        drag.target: deleting ? null : handle
        // A small grip follows the pointer from the first pixel.
        drag.threshold: 0

        onEntered: {
            if (handle.regionRootObj)
                handle.regionRootObj.isHandleCtrl = true
        }
        onExited: {
            if (handle.regionRootObj)
                handle.regionRootObj.isHandleCtrl = false
        }
        onPressed: function(mouse) {
            if (handle.regionRootObj)
                handle.regionRootObj.isHandleCtrl = true
            deleting = mouse.modifiers === (Qt.ControlModifier | Qt.ShiftModifier)
            if (deleting && handle.regionWidgetObj)
                handle.regionWidgetObj.deleteVertex(handle.associatedVertex)
        }
        onReleased: {
            if (deleting) {
                deleting = false
                return
            }
            var root = handle.regionRootObj
            if (!root)
                return
            root.savePolygon()
            root.resizeClickableArea()
            root.savePolygon()
        }
    }
}
