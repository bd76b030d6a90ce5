import QtQuick

// Modal list chooser of the drop-list control.
Item {
    id: popupList
    anchors.fill: parent
    z: 10

    property var model
    property int index: 0
    property bool cancel: false
    property real textSpacingRatio: 3

    signal listClick(int index)

    onCancelChanged: if (cancel) listClick(-1)
    onVisibleChanged: if (visible) cancel = false

    Rectangle {
        anchors.fill: parent
        color: intrf.nullRegionColor
        MouseArea {
            anchors.fill: parent
            onClicked: popupList.listClick(-1)
        }
    }

    Rectangle {
        id: body
        anchors.centerIn: parent
        width: popupList.width * 0.8
        height: Math.min(intrf.menuTextSize * popupList.textSpacingRatio * list.count, popupList.height * 0.75)
        color: intrf.menuColor

        MouseArea { anchors.fill: parent }

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: popupList.model
            currentIndex: popupList.index
            boundsBehavior: Flickable.DragOverBounds
            highlightMoveDuration: 0
            highlightResizeDuration: 0
            highlight: Rectangle { color: intrf.accentColor }

            delegate: Item {
                id: entry
                width: ListView.view.width
                height: intrf.menuTextSize * popupList.textSpacingRatio
                Text {
                    anchors.fill: parent
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: intrf.menuTextColor
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(1, intrf.menuTextSize)
                }
                MouseArea {
                    anchors.fill: parent
                    onPressed: list.currentIndex = index
                    onClicked: popupList.listClick(index)
                }
            }
        }
    }
}
