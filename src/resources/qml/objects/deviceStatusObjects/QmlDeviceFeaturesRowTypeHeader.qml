import QtQuick

// A section heading among a device's status rows.
Rectangle {
    property string rowName
    color: "#CDCDCD"

    Text {
        objectName: "rowName"
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        text: qsTr(parent.rowName)
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 12
    }
}
