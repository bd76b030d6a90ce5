import QtQuick

// A fault row: name, the error text under it in red, the lamp at the right.
Item {
    property string rowName
    property string rowError
    property string lampColor

    Text {
        id: nameText
        objectName: "rowName"
        anchors { left: parent.left; leftMargin: 16; top: parent.top; topMargin: 8
                  right: lamp.left; rightMargin: 8 }
        text: qsTr(parent.rowName)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.bold: true
        font.pixelSize: 12
    }
    Text {
        objectName: "rowError"
        anchors { left: nameText.left; top: nameText.bottom; right: lamp.left; rightMargin: 8 }
        text: qsTr(parent.rowError)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: "#cf000f"
        font.pixelSize: 8
    }
    QmlDeviceFeaturesLedIndicator {
        id: lamp
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        lampColor: parent.lampColor
    }
}
