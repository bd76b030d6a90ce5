import QtQuick
import QtQuick.Controls
import wdroplist
import "../qml/objects"

// One entry of a list of choices; a click opens the list over the panel.
Item {
    id: droplist
    x: 0
    y: 0
    z: 0
    width: 200
    height: 40
    visible: false

    property int currentIndex: -1
    property string currentText: ""
    property int textSize: intrf.textLinkTextSize
    property bool selEnable: true
    property bool hasBorder: false
    property alias horizontalAlignment: shown.horizontalAlignment

    onHeightChanged: textSize = height * 0.5625

    function openPopup() {
        var component = Qt.createComponent("qrc:/qml/objects/QmlPopupList.qml")
        if (component.status === Component.Ready) {
            var popup = component.createObject(droplist.parent)
            if (popup)
                listWidget.popupList(popup)
        }
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: "transparent"
        border.width: intrf.pixelScale
        border.color: droplist.hasBorder ? intrf.linkInActive : "transparent"
        radius: droplist.height * 0.125
        enabled: !intrf.editModeEnable

        Text {
            id: shown
            objectName: "shown"
            anchors.fill: parent
            anchors.leftMargin: droplist.height * 0.25
            anchors.rightMargin: arrow.width + droplist.height * 0.3
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: droplist.currentText
            elide: Text.ElideRight
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, droplist.textSize)
            color: intrf.accentColor
        }

        Image {
            id: arrow
            objectName: "arrow"
            anchors.right: parent.right
            anchors.rightMargin: droplist.height * 0.25
            anchors.verticalCenter: parent.verticalCenter
            height: droplist.height * 0.375
            width: height * 1.7
            source: intrf.downArrow
        }

        MouseArea {
            id: openArea
            objectName: "openArea"
            anchors.fill: parent
            onClicked: droplist.openPopup()
        }
    }

    WDropList {
        id: listWidget
        objectName: "widget"
    }
}
