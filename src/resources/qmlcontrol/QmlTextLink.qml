import QtQuick
import wtextlink

// One choice of a device parameter: lit while the device reports its index.
Item {
    id: link
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false

    property int index: 0
    property int current: -1
    property bool flash: false
    property string text: ""
    property int textSize: intrf.textLinkTextSize
    property string onImage: ""
    property string offImage: ""
    property bool hasText: false
    property bool hasImage: false
    property real imageSize: 1.0
    property bool buttonMode: true
    property bool selEnable: true
    property bool hasBorder: true
    readonly property bool lit: index === current

    // Pictures come from the program, the archive or local files only.
    function isLocalSource(path) {
        return path.startsWith("file:") || path.startsWith("qrc:") || path.startsWith("../")
    }

    function fitText() {
        textSize = height * 0.5625
    }

    onWidthChanged: fitText()
    onHeightChanged: fitText()
    onTextChanged: fitText()

    Timer {
        id: flashTimer
        interval: 100
        repeat: false
        running: true
        onTriggered: link.flash = false
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: link.flash ? intrf.accentColor : "transparent"
        radius: link.height * 0.5
        border.width: 2
        border.color: link.hasBorder ? (link.lit ? intrf.accentColor : intrf.linkInActive)
                                     : "transparent"
        enabled: !intrf.editModeEnable

        Image {
            id: picture
            objectName: "picture"
            anchors.centerIn: parent
            height: link.height * link.imageSize * (link.hasBorder ? 0.8 : 1.0)
            width: height
            source: {
                var path = link.lit ? link.onImage : link.offImage
                return link.hasImage && link.isLocalSource(path) ? path : ""
            }
            visible: link.hasImage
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
            color: link.lit ? intrf.accentColor : intrf.linkInActive
            visible: link.hasText
        }

        MouseArea {
            id: tapArea
            objectName: "tapArea"
            anchors.fill: parent
            propagateComposedEvents: false
            onClicked: {
                flashTimer.restart()
                link.flash = true
                linkWidget.outputClicked()
            }
        }
    }

    WTextLink {
        id: linkWidget
        objectName: "widget"
    }
}
