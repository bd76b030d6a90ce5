import QtQuick
import wroomselection

// The tile of one room of a room-combining group: crimson while the room is
// combined, whatever its combination's colour, light grey otherwise.
QmlPolygon {
    id: room
    z: 1
    opacity: roomWidget.isSelected ? roomWidget.selectedOpacity : roomWidget.unselectedOpacity
    fieldColor: roomWidget.isSelected ? "crimson" : "lightgrey"
    borderColor: intrf.borderColor
    borderWidth: 4
    // The zone reaches as far as the shape, so presses arrive in its frame.
    zoneMargin: 3
    widget: roomWidget

    function savePolygon() {
        console.log("Saving polygon")
        polygon = JSON.stringify(vertexList(), null, 4)
    }

    function insertVisualVertex(index, x, y) {
        var list = vertexList()
        list.splice(index + 1, 0, { "x": x, "y": y })
        setPoints(list)
        savePolygon()
    }

    // The native side places and sizes the tile; the shape only follows.
    function moveAllVertices(json) {
        var list = parseVertices(json)
        if (!list)
            return
        setPoints(list)
    }

    WRoomSelection {
        id: roomWidget
        objectName: "widget"
    }
}
