import QtQuick
import wtextedit

// A read-out of a device parameter's text, filled through the control's link.
Rectangle {
    id: entry
    x: 0
    y: 0
    z: 1
    width: 20
    height: 20
    color: "transparent"
    visible: false

    property string text: ""
    property int textSize: intrf.textLinkTextSize
    property bool selEnable: false

    onHeightChanged: textSize = height * 0.5

    Text {
        id: caption
        objectName: "caption"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: entry.text
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, entry.textSize)
        color: intrf.textColor
    }

    WTextEdit {
        id: entryWidget
        objectName: "widget"
    }
}
