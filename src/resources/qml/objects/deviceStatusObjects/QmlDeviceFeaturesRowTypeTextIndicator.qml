import QtQuick

// A text, indicator or warning row: the name at the left and, at the right,
// the value or the lamp; a warning adds its text under the name.
Item {
    property string kind
    property string rowName
    property string rowValue
    property string rowError
    property string lampColor
    readonly property bool isWarning: kind === "typeWarning"

    Text {
        id: nameText
        objectName: "rowName"
        anchors { left: parent.left; leftMargin: 16; rightMargin: 8
                  right: parent.kind === "typeIndicator" ? lamp.left : valueText.left
                  verticalCenter: parent.verticalCenter
                  verticalCenterOffset: parent.isWarning ? -4 - warningText.height / 2 : 0 }
        text: parent.rowName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.bold: true
        font.pixelSize: 12
    }
    Text {
        id: warningText
        objectName: "rowError"
        visible: parent.isWarning
        anchors { left: nameText.left; top: nameText.bottom; right: nameText.right }
        text: parent.rowError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: "#f5c122"
        font.pixelSize: 8
    }
    Text {
        id: valueText
        objectName: "rowValue"
        visible: parent.kind !== "typeIndicator"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        horizontalAlignment: Text.AlignRight
        text: parent.rowValue
        textFormat: Text.PlainText
        font.pixelSize: 12
    }
    QmlDeviceFeaturesLedIndicator {
        id: lamp
        objectName: "rowLamp"
        visible: parent.kind === "typeIndicator"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        lampColor: parent.lampColor
    }
}
