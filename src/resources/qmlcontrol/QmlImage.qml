import QtQuick
import wimage

// A picture of a panel, or the panel's background.
Item {
    id: image
    x: 0
    y: 0
    z: backgroundFillMode < 0 ? 1 : 0
    width: 75
    height: 20
    visible: false
    anchors.fill: backgroundFillMode < 0 ? undefined : parent

    property real imageSize: 1.0
    property string path: ""
    property bool selEnable: true
    property int backgroundFillMode: 1
    property real imageOpacity: 1
    property int maxCachedImageWidth: 1024
    property bool measuring: false

    // Pictures come from the program, the archive or local files only.
    function isLocalSource(text) {
        return text.startsWith("file:") || text.startsWith("qrc:") || text.startsWith("../")
    }

    onPathChanged: measuring = path.substring(path.lastIndexOf("/") + 1).indexOf("pixelDimensions") >= 0

    onBackgroundFillModeChanged: {
        var tiled = backgroundFillMode >= 3 && backgroundFillMode <= 5
        picture.sourceSize.height = tiled ? height / 2 : 0
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"

        Image {
            id: picture
            objectName: "picture"
            anchors.fill: parent
            asynchronous: true
            sourceSize.width: image.maxCachedImageWidth
            source: image.isLocalSource(image.path) ? image.path : ""
            opacity: image.imageOpacity
            fillMode: image.backgroundFillMode < 0 ? Image.PreserveAspectFit : image.backgroundFillMode
        }
    }

    // A measuring aid for pictures drawn to find the panel's pixel size.
    Column {
        objectName: "measure"
        anchors.centerIn: parent
        visible: image.measuring
        Text { text: "Width = " + picture.width }
        Text { text: "Height = " + picture.height }
        Text { text: "The aspect ratio is " + (picture.height > 0 ? (picture.width / picture.height).toFixed(3) : "0.000") }
        Text { text: "The inverted aspect ratio is " + (picture.width > 0 ? (picture.height / picture.width).toFixed(3) : "0.000") }
        Text { text: "The rectangle below is " + picture.width + " x " + picture.height + " pixels" }
        Rectangle { width: 100; height: 100; color: "black" }
    }

    WImage {
        id: imageWidget
        objectName: "widget"
    }
}
