import QtQuick

// A button of the dial pad: a label or an image, with click, long-press and
// five-second-hold signals.
Item {
    id: button
    width: 30
    height: 30

    property string text: ""
    property string secondaryText: ""
    property string imageText: ""
    property real buttonTextSize: width / 2
    property real radiusFactor: 0.5
    property bool hasText: true
    property bool hasImage: false
    property color textColor: intrf.textColor
    property color imageTextColor: intrf.textColor
    property color secondaryTextColor: intrf.accentColor
    property color borderColor: intrf.accentColor
    property int borderWidth: 1
    property color backgroundColor: "transparent"
    property string imageNormal: ""
    property string imageWhenPressed: ""
    property real imageSize: 0.75
    property bool imageAlignTop: false
    property bool isImageOnlyButton: false
    property color colorWhenPressed: isImageOnlyButton ? "transparent" : "blue"
    property color colorWhenHeld: isImageOnlyButton ? "transparent" : "red"
    property string shrinkMargin: borderWidth === 0 ? "5" : "3"
    property bool wasHeld: false

    signal clicked()
    signal held()
    signal heldFiveSeconds()

    state: "RELEASED"
    states: [
        State {
            name: "PRESSED"
            PropertyChanges { face.color: button.colorWhenPressed; face.anchors.margins: Number(button.shrinkMargin) }
            PropertyChanges { normalImage.visible: button.imageWhenPressed === "" }
            PropertyChanges { pressedImage.visible: button.imageWhenPressed !== "" }
        },
        State {
            name: "HELD"
            PropertyChanges { face.color: button.colorWhenHeld; face.anchors.margins: Number(button.shrinkMargin) }
            PropertyChanges { normalImage.visible: button.imageWhenPressed === "" }
            PropertyChanges { pressedImage.visible: button.imageWhenPressed !== "" }
        },
        State {
            name: "RELEASED"
            PropertyChanges { face.color: button.backgroundColor; face.anchors.margins: 0 }
            PropertyChanges { normalImage.visible: true }
            PropertyChanges { pressedImage.visible: false }
        }
    ]
    transitions: [
        Transition {
            to: "PRESSED,HELD"
            ColorAnimation { duration: 50 }
            NumberAnimation { properties: "anchors.margins"; duration: 50 }
        },
        Transition {
            to: "RELEASED"
            ColorAnimation { duration: 150 }
            NumberAnimation { properties: "anchors.margins"; duration: 150 }
        }
    ]

    Timer {
        id: holdTimer
        objectName: "holdTimer"
        interval: 5000
        repeat: false
        onTriggered: {
            if (mouseArea.pressed)
                button.heldFiveSeconds()
        }
    }

    Rectangle {
        id: face
        objectName: "face"
        anchors.fill: parent
        radius: button.radiusFactor * height
        color: button.backgroundColor
        border.width: button.borderWidth
        border.color: button.borderColor

        Image {
            id: normalImage
            objectName: "normalImage"
            visible: true
            width: parent.width * button.imageSize
            height: parent.height * button.imageSize
            anchors.horizontalCenter: parent.horizontalCenter
            y: button.imageAlignTop ? parent.height / 6 : (parent.height - height) / 2
            source: button.hasImage ? button.imageNormal : ""
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 128
            sourceSize.height: 128
        }
        Image {
            id: pressedImage
            objectName: "pressedImage"
            visible: false
            width: normalImage.width
            height: normalImage.height
            anchors.horizontalCenter: parent.horizontalCenter
            y: normalImage.y
            source: button.hasImage ? button.imageWhenPressed : ""
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 128
            sourceSize.height: 128
        }
        Text {
            objectName: "mainText"
            anchors.centerIn: parent
            visible: button.hasText && button.text !== ""
            text: button.text
            textFormat: Text.PlainText
            color: button.textColor
            font.pixelSize: Math.max(1, button.text.length > 1 ? button.buttonTextSize * 0.4 : button.buttonTextSize)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            visible: button.hasText && button.text !== "" && button.secondaryText !== ""
            text: button.secondaryText
            textFormat: Text.PlainText
            color: button.secondaryTextColor
            font.pixelSize: Math.max(1, button.buttonTextSize * 0.3)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: normalImage.bottom
            visible: button.hasText && button.imageText !== ""
            text: button.imageText
            textFormat: Text.PlainText
            color: button.imageTextColor
            font.pixelSize: Math.max(1, button.buttonTextSize * 0.3)
        }
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        onPressed: {
            button.wasHeld = false
            button.state = "PRESSED"
            holdTimer.restart()
        }
        onPressAndHold: {
            button.wasHeld = true
            button.state = "HELD"
        }
        onReleased: {
            button.state = "RELEASED"
            holdTimer.stop()
            if (button.wasHeld)
                button.held()
            else
                button.clicked()
        }
        onCanceled: {
            button.state = "RELEASED"
            holdTimer.stop()
        }
    }
}
