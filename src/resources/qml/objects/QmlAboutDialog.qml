import QtQuick

// About box shown by the message box object over the desktop canvas.
Rectangle {
    id: about
    objectName: "qmlAboutDialog"
    anchors.fill: parent
    z: 10
    color: intrf.canvasColor
    focus: visible

    property string title
    property string text
    property string button
    property bool cancel: false

    function close() { Qt.quit() }

    onCancelChanged: if (cancel) close()
    Keys.onBackPressed: close()

    MouseArea {
        anchors.fill: parent
        onClicked: about.close()
    }

    Image {
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: about.height * 0.25 }
        height: about.height * (0.3125 - 0.25)
        source: intrf.mkbLogo
        fillMode: Image.PreserveAspectFit
    }

    Text {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: about.height * 0.55 }
        height: about.height * (0.65 - 0.55)
        text: about.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: intrf.textColor
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, intrf.dialogTextSize)
    }

    Image {
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: about.height * 0.75 }
        height: about.height * (0.79 - 0.75)
        source: intrf.korvaneLogo
        fillMode: Image.PreserveAspectFit
    }
}
