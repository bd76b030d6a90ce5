import QtQuick
import wpanellink

// A text or picture that shows another panel when tapped outside edit mode.
Item {
    id: link
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false

    property string text: ""
    property int textFormat: Text.PlainText
    property int textSize: intrf.textLinkTextSize
    property string imagePath: ""
    property bool imageValid: false
    property real imageSize: 1.0
    property bool selEnable: true
    property bool hasBorder: false
    property bool keepImageInBounds: false
    property color textColor: intrf.textColor

    function fitText() {
        var limit = parent ? parent.height / 5 : 100
        textSize = Math.min(height * 0.5625, limit)
    }

    // Pictures come from the program, the archive or local files only.
    function isLocalSource(path) {
        return path.startsWith("file:") || path.startsWith("qrc:") || path.startsWith("../")
    }

    onWidthChanged: fitText()
    onHeightChanged: fitText()
    onTextChanged: fitText()

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: "transparent"
        radius: link.height * 0.125
        border.width: intrf.pixelScale
        border.color: link.hasBorder ? intrf.linkInActive : "transparent"
        enabled: !intrf.editModeEnable

        Image {
            id: picture
            objectName: "picture"
            anchors.centerIn: parent
            width: link.keepImageInBounds ? parent.width : height
            height: link.keepImageInBounds ? parent.height : link.imageSize * link.height
            fillMode: link.keepImageInBounds ? Image.PreserveAspectFit : Image.Stretch
            source: link.imageValid && link.isLocalSource(link.imagePath) ? link.imagePath : ""
            visible: link.imageValid
        }

        Text {
            id: caption
            objectName: "caption"
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: link.text
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, link.textSize)
            color: link.textColor
            visible: !link.imageValid
        }

        MouseArea {
            id: tapArea
            objectName: "tapArea"
            anchors.fill: parent
            propagateComposedEvents: false
            onClicked: linkWidget.selectPanel()
        }
    }

    WPanelLink {
        id: linkWidget
        objectName: "widget"
    }
}
