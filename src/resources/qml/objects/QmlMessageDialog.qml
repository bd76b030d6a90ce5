import QtQuick

// Message box shown by the message box object over the desktop canvas. It
// closes by quitting its engine, which the message box object turns into
// closing the box.
Item {
    id: dialog
    objectName: "qmlMessageDialog"
    anchors.fill: parent
    z: 10
    focus: visible

    property string title
    property string text
    property string button: qsTr("OK")
    property bool cancel: false
    readonly property real hmargin: width * 0.025
    readonly property real vmargin: width * 0.01875

    function close() { Qt.quit() }

    onCancelChanged: if (cancel) close()
    Keys.onBackPressed: close()

    Rectangle {
        anchors.fill: parent
        color: "#C0202020"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: dialog.width * 0.9
        height: titleText.height + messageText.height + buttonText.height + 6 * dialog.vmargin
        color: intrf.menuColor

        Text {
            id: titleText
            anchors { left: parent.left; right: parent.right; top: parent.top
                      leftMargin: dialog.hmargin; rightMargin: dialog.hmargin; topMargin: dialog.vmargin }
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: intrf.menuTextColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, intrf.menuTextSize)
        }

        Rectangle {
            id: firstLine
            anchors { left: parent.left; right: parent.right; top: titleText.bottom; topMargin: dialog.vmargin }
            height: 1
            color: intrf.toolBarColor
        }

        Text {
            id: messageText
            anchors { left: parent.left; right: parent.right; top: firstLine.bottom
                      leftMargin: dialog.hmargin; rightMargin: dialog.hmargin; topMargin: dialog.vmargin }
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: intrf.menuTextColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, intrf.dialogTextSize)
        }

        Rectangle {
            id: secondLine
            anchors { left: parent.left; right: parent.right; top: messageText.bottom; topMargin: dialog.vmargin }
            height: 1
            color: intrf.toolBarColor
        }

        Rectangle {
            id: buttonStrip
            objectName: "messageButton"
            anchors { left: parent.left; right: parent.right; top: secondLine.bottom; bottom: parent.bottom }
            color: intrf.accentColor
            opacity: buttonArea.pressed ? 0.5 : 0
        }

        Text {
            id: buttonText
            anchors { horizontalCenter: parent.horizontalCenter; top: secondLine.bottom; topMargin: dialog.vmargin }
            text: dialog.button
            textFormat: Text.PlainText
            color: intrf.menuTextColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, intrf.menuTextSize)
        }

        MouseArea {
            id: buttonArea
            anchors { left: parent.left; right: parent.right; top: secondLine.bottom; bottom: parent.bottom }
            onClicked: dialog.close()
        }
    }
}
