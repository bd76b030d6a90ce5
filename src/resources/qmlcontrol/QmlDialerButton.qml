import QtQuick
import wdialer

// A button of the dial pad: a label or an image, with click, long-press and
// five-second-hold signals.
WDialerKey {
    id: button

    // The button's look, its press's state and the inset are declared by
    // WDialerKey: a pad makes twenty buttons, and a default computed when read
    // costs none of them a binding.
    signal clicked()
    signal held()
    signal heldFiveSeconds()

    // The face (background, border, pressed colours and their animations)
    // and the hold timer are made on the first press, or at once for a
    // button whose face shows at rest: an idle image key is an image and a
    // mouse area. Sized by their own bindings, not by anchors.
    faceComponent: Item {
        id: faceParts
        width: button.width
        height: button.height
        property alias holdTimer: holdTimer
        readonly property bool isDown: button.buttonState !== "RELEASED"
        property real inset: isDown ? Number(button.shrinkMargin) : 0
        Behavior on inset { NumberAnimation { duration: faceParts.isDown ? 50 : 150 } }
        onInsetChanged: button.inset = inset

        Timer {
            id: holdTimer
            objectName: "holdTimer"
            interval: button.fiveSecondsMs
            repeat: false
            onTriggered: {
                if (mouseArea.pressed)
                    button.heldFiveSeconds()
            }
        }

        Rectangle {
            id: face
            objectName: "face"
            x: parent.inset
            y: parent.inset
            width: parent.width - 2 * parent.inset
            height: parent.height - 2 * parent.inset
            radius: button.radiusFactor * height
            color: button.buttonState === "PRESSED" ? button.colorWhenPressed
                 : button.buttonState === "HELD" ? button.colorWhenHeld : button.backgroundColor
            Behavior on color { ColorAnimation { duration: faceParts.isDown ? 50 : 150 } }
            border.width: button.borderWidth
            border.color: button.borderColor
        }
    }

    // One image for both looks: the pressed picture is only loaded when the
    // key is first pressed, and only when it has one.
    Image {
        id: keyImage
        objectName: "keyImage"
        width: (button.width - 2 * button.inset) * button.imageSize
        height: (button.height - 2 * button.inset) * button.imageSize
        x: (button.width - width) / 2
        y: button.imageAlignTop ? button.inset + (button.height - 2 * button.inset) / 6
                                : (button.height - height) / 2
        source: !button.hasImage ? ""
              : button.showsPressedImage ? button.imageWhenPressed : button.imageNormal
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 128
        sourceSize.height: 128
    }

    // The labels, made only for a button that has one; the pad's keys are
    // all pictures.
    labelsComponent: Item {
        x: button.inset
        y: button.inset
        width: button.width - 2 * button.inset
        height: button.height - 2 * button.inset
        Text {
            objectName: "mainText"
            anchors.centerIn: parent
            visible: button.text !== ""
            text: button.text
            textFormat: Text.PlainText
            color: button.textColor
            font.pixelSize: Math.max(1, button.text.length > 1 ? button.buttonTextSize * 0.4 : button.buttonTextSize)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            visible: button.text !== "" && button.secondaryText !== ""
            text: button.secondaryText
            textFormat: Text.PlainText
            color: button.secondaryTextColor
            font.pixelSize: Math.max(1, button.buttonTextSize * 0.3)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: keyImage.y - button.inset + keyImage.height
            visible: button.imageText !== ""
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
            button.wasPressed = true
            button.buttonState = "PRESSED"
            button.face.holdTimer.restart()
        }
        onPressAndHold: {
            button.wasHeld = true
            button.buttonState = "HELD"
        }
        onReleased: {
            button.buttonState = "RELEASED"
            button.face.holdTimer.stop()
            if (button.wasHeld)
                button.held()
            else
                button.clicked()
        }
        onCanceled: {
            button.buttonState = "RELEASED"
            button.face.holdTimer.stop()
        }
    }
}
