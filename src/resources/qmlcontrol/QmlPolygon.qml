import QtQuick
import QtQuick.Shapes

// What the polygon controls share: the shape with its closed path, one
// handle per vertex and the mouse zone. The file that uses it names its
// native widget in "widget". The native side owns the vertex list: every
// change it makes comes back through moveAllVertices, and every edit made
// here goes to it through "polygon".
Item {
    id: root
    x: 0
    y: 0
    width: 120
    height: 120
    visible: false

    property color fieldColor: intrf.fieldColor
    property color borderColor: intrf.borderColor
    property real borderWidth: 1
    property bool selEnable: false
    property string polygon: ""
    property var pathLineList: []
    property var handleList: []
    property bool isHandleCtrl: false
    property bool isShapeDrawn: false
    property bool handlesShown: false
    property QtObject widget: null
    readonly property real shapeMargin: 3
    // How far the mouse zone reaches beyond the item; a kind may narrow it.
    property real zoneMargin: 10
    // The path closes back to its first vertex.
    readonly property var closedPath: {
        var points = pathLineList.slice()
        if (points.length > 0)
            points.push(points[0])
        return points
    }

    onBorderWidthChanged: {
        if (borderWidth < 1)
            borderWidth = 1
    }
    onVisibleChanged: intrf.cancelEdit()
    onPolygonChanged: {
        if (!isShapeDrawn)
            drawPolygon()
        if (widget)
            widget.saveVertices(polygon)
    }

    function parseVertices(json) {
        try {
            return JSON.parse(json)
        } catch (e) {
            console.log("Error parsing JSON: " + json)
            return null
        }
    }

    function drawPolygon() {
        var list = parseVertices(polygon)
        if (!list)
            return
        if (list.length === 0)
            console.log("Zero size vertex list in region.")
        for (var i = 0; i < list.length; ++i)
            console.log("Append Vertex: [" + list[i].x + "," + list[i].y + "]")
        setPoints(list)
        isShapeDrawn = true
    }

    // Makes path and handles show exactly the given vertices.
    function setPoints(list) {
        var points = []
        for (var i = 0; i < list.length; ++i)
            points.push(Qt.point(list[i].x, list[i].y))
        while (handleList.length > points.length) {
            // Off the shape at once; deleted once its own events are done.
            var spare = handleList.pop()
            spare.visible = false
            spare.parent = null
            spare.destroy()
        }
        for (var j = handleList.length; j < points.length; ++j) {
            handleList.push(handleComponent.createObject(shape, {
                regionRootObj: root,
                regionWidgetObj: root.widget,
                shapePathObj: shapePath,
                visible: root.handlesShown
            }))
        }
        pathLineList = points
        for (var k = 0; k < handleList.length; ++k) {
            var handle = handleList[k]
            handle.associatedVertex = k
            handle.isEndpoint = k === 0
            handle.place(points[k].x, points[k].y)
        }
    }

    // A handle moved: its vertex follows its centre.
    function moveVertex(index, x, y) {
        if (index < 0 || index >= pathLineList.length)
            return
        var points = pathLineList.slice()
        points[index] = Qt.point(x, y)
        pathLineList = points
    }

    function vertexList() {
        var list = []
        for (var i = 0; i < pathLineList.length; ++i)
            list.push({ "x": pathLineList[i].x, "y": pathLineList[i].y })
        return list
    }

    function showHandles(shown) {
        handlesShown = shown
        for (var i = 0; i < handleList.length; ++i)
            handleList[i].visible = shown
    }

    function activateDragHandles() {
        showHandles(true)
    }

    function deactivateDragHandles() {
        showHandles(false)
    }

    function savePolygon() {
        polygon = JSON.stringify(vertexList(), null, 4)
    }

    function insertVisualVertex(index, x, y) {
        var list = vertexList()
        list.splice(index + 1, 0, { "x": x, "y": y })
        setPoints(list)
    }

    function deleteVisualVertex(x, y) {
        var list = vertexList().filter(function(v) { return v.x !== x || v.y !== y })
        setPoints(list)
        resizeClickableArea()
        savePolygon()
        isHandleCtrl = false
    }

    function extent() {
        var e = { "minX": 0, "minY": 0, "maxX": 0, "maxY": 0 }
        for (var i = 0; i < pathLineList.length; ++i) {
            e.minX = Math.min(e.minX, pathLineList[i].x)
            e.minY = Math.min(e.minY, pathLineList[i].y)
            e.maxX = Math.max(e.maxX, pathLineList[i].x)
            e.maxY = Math.max(e.maxY, pathLineList[i].y)
        }
        return e
    }

    function fitSize(e) {
        width = e.maxX - e.minX + 10
        height = e.maxY - e.minY + 10
    }

    function resizeClickableArea() {
        var e = extent()
        fitSize(e)
        var minX = e.minX, minY = e.minY
        if (minX === 0 && minY === 0)
            return
        x += minX
        y += minY
        var list = vertexList()
        for (var j = 0; j < list.length; ++j) {
            list[j].x -= minX
            list[j].y -= minY
        }
        setPoints(list)
    }

    function moveAllVertices(json) {
        var list = parseVertices(json)
        if (!list)
            return
        setPoints(list)
        // The native side places the item; here only its size follows.
        fitSize(extent())
    }

    Component {
        id: handleComponent
        VertexHandle {}
    }

    MouseArea {
        id: zone
        objectName: "zone"
        anchors.fill: parent
        anchors.margins: -root.zoneMargin

        onPressed: function(mouse) {
            if (!root.widget) {
                mouse.accepted = false
                return
            }
            if (intrf.editModeEnable) {
                zone.forceActiveFocus()
                zone.cursorShape = Qt.SizeAllCursor
                mouse.accepted = root.widget.editWidget(mouse.x, mouse.y, mouse.modifiers, Qt.GestureStarted)
            } else {
                // A miss passes the press on to what lies below the shape.
                mouse.accepted = root.widget.outputPressed(mouse.x, mouse.y)
            }
        }
        onPositionChanged: function(mouse) {
            if (intrf.editModeEnable && root.widget)
                root.widget.editWidget(mouse.x, mouse.y, mouse.modifiers, Qt.GestureUpdated)
        }
        onReleased: function(mouse) {
            if (intrf.editModeEnable && root.widget)
                root.widget.editWidget(mouse.x, mouse.y, mouse.modifiers, Qt.GestureFinished)
            zone.cursorShape = Qt.ArrowCursor
        }
        onDoubleClicked: intrf.doubleClickControl()

        Keys.onPressed: function(event) {
            intrf.keyEvent(event.key, event.modifiers, event.isAutoRepeat, Qt.GestureStarted)
        }
        Keys.onReleased: function(event) {
            intrf.keyEvent(event.key, event.modifiers, event.isAutoRepeat, Qt.GestureFinished)
        }
    }

    Shape {
        id: shape
        objectName: "shape"
        anchors.fill: parent
        anchors.margins: -root.shapeMargin

        ShapePath {
            id: shapePath
            strokeWidth: root.borderWidth
            strokeColor: root.borderColor
            fillColor: root.fieldColor
            strokeStyle: ShapePath.SolidLine
            startX: 0
            startY: 0

            PathPolyline {
                path: root.closedPath
            }
        }
    }
}
