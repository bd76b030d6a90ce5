import QtQuick

// One row of a popup menu or popup list.
Item {
    id: row
    width: parent ? parent.width : 0

    property string text
    property int align: Text.AlignRight
    property real pixelSize: intrf.menuTextSize

    signal pressed()
    signal clicked()

    Rectangle {
        anchors.fill: parent
        color: intrf.accentColor
        visible: rowArea.pressed
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: intrf.menuLineColor
    }

    Text {
        anchors { fill: parent; leftMargin: row.width * 0.025; rightMargin: row.width * 0.025 }
        text: row.text
        textFormat: Text.PlainText
        horizontalAlignment: row.align
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: intrf.menuTextColor
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, row.pixelSize)
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        onPressed: row.pressed()
        onClicked: row.clicked()
    }
}
