import QtQuick
import QtQuick.Controls

// The control area: parent of the panels' control items, drop target of the
// project tree and the press area that ends editing.
Item {
    id: controlArea
    objectName: "qmlView"
    anchors.fill: parent

    Component.onCompleted: intrf.setObject("QmlView", controlArea)
    onHeightChanged: {
        if (height > 0) {
            intrf.canvasResize()
            intrf.menuTextSize = height * 0.0375
            intrf.dialogTextSize = height * 0.03125
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: intrf.canvasColor

        MouseArea {
            id: rightClickArea
            objectName: "rightClickArea"
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            enabled: intrf.rightClickEnable
            onClicked: function(mouse) {
                layoutMenu.popup(mouse.x, mouse.y)
            }
        }

        Menu {
            id: layoutMenu
            objectName: "layoutMenu"
            width: 100
            onOpened: closeTimer.restart()
            onClosed: closeTimer.stop()

            MenuItem {
                text: qsTr("Layout...")
                height: 30
                onTriggered: {
                    layoutMenu.close()
                    intrf.panelSetup()
                }
            }
        }

        Timer {
            id: closeTimer
            interval: 2000
            onTriggered: layoutMenu.close()
        }

        DropArea {
            anchors.fill: parent
            keys: ["application/panel"]
            onEntered: function(drag) { drag.accept() }
            onDropped: function(drop) {
                intrf.dropPanel(drop.text, drop.getDataAsString("application/panel"))
                drop.accept()
            }
        }

        DropArea {
            anchors.fill: parent
            keys: ["application/control"]
            onEntered: function(drag) { drag.accept() }
            onDropped: function(drop) {
                intrf.dropControl(drop.text, drop.getDataAsString("application/control"), drop.x, drop.y)
                drop.accept()
            }
        }

        DropArea {
            anchors.fill: parent
            keys: ["application/link"]
            onEntered: function(drag) { drag.accept() }
            onDropped: function(drop) {
                intrf.dropLink(drop.text, drop.getDataAsString("application/link"), drop.x, drop.y)
                drop.accept()
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: intrf.editModeEnable
            onPressed: intrf.cancelEdit()
        }
    }
}
