import QtQuick
import wmeterimage

// An image meter: the title above one of four pictures of the same icon,
// chosen by the band of the level.
Item {
    id: meterImage
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false

    property string path: ""
    property bool selEnable: true
    property real imageOpacity: 1
    property string text: ""

    WMeterImage {
        id: wwidget
        objectName: "widget"
    }

    Text {
        id: title
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        height: parent.height * 0.1
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: meterImage.text
        color: intrf.textColor
        font.pixelSize: Math.max(1, parent.height * 0.2)
    }

    Image {
        id: picture
        objectName: "picture"
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: parent.width
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: meterImage.path
        opacity: meterImage.imageOpacity
    }
}
