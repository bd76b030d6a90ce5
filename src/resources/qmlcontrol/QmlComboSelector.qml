import QtQuick
import QtQuick.Controls
import wcomboselection

// The colour squares of a room-combining group; the framed one is the
// group's selected combination.
Rectangle {
    id: selector
    x: 0
    y: 0
    z: 1
    width: 200
    height: 40
    visible: false
    radius: 2
    color: "transparent"

    property bool enableEdit: false
    property bool selEnable: true
    property bool autoSize: true

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: comboWidget.sideMargins
    anchors.rightMargin: comboWidget.sideMargins

    onHeightChanged: {
        if (height < 35)
            height = 35
    }

    WComboSelection {
        id: comboWidget
        objectName: "widget"
    }

    // Clicks between the squares end here.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: "grey"
        opacity: 0.3
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AsNeeded
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff

        ListView {
            id: colorList
            objectName: "colorList"
            orientation: ListView.Horizontal
            model: comboWidget.comboColors

            delegate: Rectangle {
                id: entry
                required property int index
                readonly property real side: selector.height - 5
                width: side
                height: side
                color: "transparent"

                Rectangle {
                    objectName: "square" + entry.index
                    anchors.centerIn: parent
                    width: entry.side * 0.7
                    height: width
                    color: comboWidget.getComboColor(entry.index)
                    opacity: 0.4

                    MouseArea {
                        anchors.fill: parent
                        onPressed: comboWidget.selectorClicked(entry.index)
                    }
                }

                Rectangle {
                    objectName: "frame" + entry.index
                    anchors.centerIn: parent
                    width: entry.side * 0.7 + 2
                    height: width
                    color: "transparent"
                    border.width: comboWidget.selectedIndex === entry.index ? 2 : 0
                    border.color: intrf.textColor
                }
            }
        }
    }
}
