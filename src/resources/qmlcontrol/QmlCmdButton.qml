import QtQuick
import wcmdbutton

// A button with a text or picture and a stored command; a press only flashes.
Item {
    id: button
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false

    property string text: ""
    property int textSize: intrf.textLinkTextSize
    property string image: ""
    property real imageSize: 0.75
    property bool hasText: false
    property bool hasImage: false
    property bool selEnable: true
    property bool flash: false
    property bool hasBorder: false

    // Pictures come from the program, the archive or local files only.
    function isLocalSource(path) {
        return path.startsWith("file:") || path.startsWith("qrc:") || path.startsWith("../")
    }

    onHeightChanged: textSize = height * 0.5625

    Timer {
        id: flashTimer
        interval: 200
        repeat: false
        running: true
        onTriggered: button.flash = false
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: button.flash ? intrf.accentColor : "transparent"
        border.color: button.hasBorder ? intrf.linkInActive : "transparent"
        border.width: intrf.pixelScale
        radius: button.height * 0.125
        enabled: !intrf.editModeEnable

        Image {
            id: picture
            objectName: "picture"
            anchors.centerIn: parent
            height: button.height * button.imageSize
            width: height
            source: button.hasImage && button.isLocalSource(button.image) ? button.image : ""
            visible: button.hasImage
        }

        MouseArea {
            id: pressArea
            objectName: "pressArea"
            anchors.fill: parent
            propagateComposedEvents: false
            onPressed: {
                flashTimer.restart()
                button.flash = true
                buttonWidget.outputPressed()
            }
        }
    }

    Text {
        id: caption
        objectName: "caption"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: button.text
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, button.text.length > 1 ? button.textSize * 0.625
                                                           : button.textSize)
        color: intrf.textColor
        visible: button.hasText
    }

    WCmdButton {
        id: buttonWidget
        objectName: "widget"
    }
}
