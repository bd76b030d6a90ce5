import QtQuick
import QtQuick.Controls
import wactivecombo

// The names of the rooms combined with this room, in one scrolling line.
Rectangle {
    id: label
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false
    color: "transparent"
    radius: 3
    border.width: borderWidth
    border.color: borderColor

    // Stored and saved; the text size does not follow it.
    property real textScale: 1.0
    property color textColor: intrf.textColor
    property bool enableEdit: false
    property bool selEnable: true
    property bool autoSize: true
    property int textSize: names.height * 0.4
    property real borderWidth: 1
    property color borderColor: intrf.borderColor

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: comboWidget.sideMargins
    anchors.rightMargin: comboWidget.sideMargins

    onHeightChanged: {
        scroller.ScrollBar.horizontal.policy = ScrollBar.AlwaysOn
        label.textSize = Math.min(names.height * 0.8, scroller.height * 0.4)
        scroller.ScrollBar.horizontal.policy = ScrollBar.AsNeeded
    }

    WActiveCombo {
        id: comboWidget
        objectName: "widget"
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOn
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff

        ListView {
            id: names
            objectName: "names"
            orientation: ListView.Horizontal
            clip: true
            model: comboWidget.roomNames

            delegate: Text {
                required property int index
                required property string modelData
                objectName: "name" + index
                height: names.height
                width: contentWidth
                color: label.textColor
                font.pixelSize: Math.max(1, label.textSize)
                // Room names come from the design file: never markup.
                textFormat: Text.PlainText
                text: (index === 0 ? qsTr("Combined w/ ") : "") + modelData
                      + (index < comboWidget.count - 1 ? comboWidget.separator : "")
            }
        }
    }
}
