import QtQuick
import QtQuick.Controls

// Asks before an array is rebooted: the command goes only after the button
// was held for a second.
Item {
    id: popup
    objectName: "rebootPopup"
    anchors.fill: parent
    z: 100
    visible: false

    // The device's row of the proxy model. Its values are copied: every
    // answer of a running refresh rebuilds the rows.
    property var model: null
    property string deviceTitle
    property string deviceAddress
    property var device: null
    property bool sent: false

    Component.onCompleted: {
        if (model) {
            deviceTitle = model.displayTitle
            deviceAddress = model.ipAddress
            device = model.object
        }
    }

    function open() { visible = true }
    function close() { visible = false }

    function answered() {
        busy.running = false
        busy.visible = false
        holdButton.text = qsTr("Reboot command sent, please wait")
        holdButton.visible = true
        closeTimer.start()
    }

    Connections {
        target: deviceStatusController
        enabled: popup.sent
        function onDeviceRebootedSuccessfully() {
            holdButton.enabled = false
            popup.answered()
        }
        function onDeviceRebootingFailed() {
            holdButton.enabled = true
            popup.answered()
        }
    }

    Timer {
        id: closeTimer
        objectName: "rebootCloseTimer"
        interval: 2000
        repeat: false
        onTriggered: {
            holdButton.enabled = true
            popup.close()
        }
    }

    Rectangle {
        objectName: "rebootShade"
        anchors.fill: parent
        color: "#635d5c"
        opacity: 0.6
        MouseArea {
            anchors.fill: parent
            onClicked: popup.close()
        }
    }

    Rectangle {
        id: box
        anchors.centerIn: parent
        // The content's width: its widest text unwrapped.
        width: Math.min(Math.max(titleText.implicitWidth, questionText.implicitWidth) + 20,
                        popup.width * 0.8)
        height: content.height + 20
        radius: 6
        color: "white"
        border.color: "#888"
        // Clicks on the box stay in it.
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 10

            Text {
                id: titleText
                objectName: "rebootTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Reboot ") + popup.deviceTitle
                textFormat: Text.PlainText
                font.bold: true
                font.underline: true
                font.pixelSize: 16
            }
            Text {
                id: questionText
                objectName: "rebootQuestion"
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Are you sure you want to reboot ") + popup.deviceTitle
                      + qsTr(" with IP address: ") + popup.deviceAddress + "?"
                textFormat: Text.PlainText
            }
            Button {
                id: holdButton
                objectName: "holdToRebootButton"
                width: parent.width
                height: 40
                text: qsTr("Hold to reboot")
                onPressed: holdTimer.restart()
                onReleased: holdTimer.stop()
                onCanceled: holdTimer.stop()
                Timer {
                    id: holdTimer
                    objectName: "holdTimer"
                    interval: 1000
                    repeat: false
                    onTriggered: {
                        holdButton.visible = false
                        busy.visible = true
                        busy.running = true
                        popup.sent = true
                        deviceStatusController.rebootDevice(popup.device)
                    }
                }
            }
            BusyIndicator {
                id: busy
                objectName: "rebootBusyIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                height: 40
                visible: false
                running: false
            }
        }
    }
}
