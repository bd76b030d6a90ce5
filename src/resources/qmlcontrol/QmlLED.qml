import QtQuick

// A round indicator; while flashing it blinks every half second.
Rectangle {
    id: led
    width: 30
    height: width
    radius: width / 2
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    color: "limegreen"
    opacity: isOn ? 1 : 0.2

    property bool isLedFlashing: false
    property bool isOn: false
    property string text: ""

    onIsLedFlashingChanged: {
        if (!isLedFlashing)
            isOn = false
    }

    Timer {
        interval: 500
        repeat: true
        running: led.isLedFlashing
        onTriggered: led.isOn = !led.isOn
    }

    Text {
        anchors.centerIn: parent
        text: led.text
        textFormat: Text.PlainText
        font.bold: true
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, led.height * 0.6)
    }
}
