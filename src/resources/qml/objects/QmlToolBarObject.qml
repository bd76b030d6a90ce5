import QtQuick
import QtQuick.Layouts

// Standard tool bar: facility title, dashboard button, connection indicator
// and the setup-menu button.
Rectangle {
    id: toolBar
    objectName: "toolBar"
    anchors.fill: parent
    color: intrf.toolBarColor

    property real ratio: intrf.toolBarHeightRatio
    property bool showDashboard: false
    property Item desktopCanvas: findDesktop(toolBar.parent)

    function findDesktop(item) {
        for (var p = item; p; p = p.parent) {
            if (p.objectName === "qmlDesktop")
                return p
        }
        return null
    }

    onHeightChanged: {
        intrf.toolBarImageSize = height * 0.4375
        intrf.toolBarTextSize = height * 0.375
    }

    Component.onCompleted: {
        showDashboard = intrf.shouldDisplayDeviceStatusDashboardIcon()
        intrf.setObject("Connected", indicator)
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: intrf.toolBarShadow
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Item { Layout.preferredWidth: 8 }

        Text {
            id: facilityTitle
            objectName: "facilityTitle"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: intrf.headerTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: intrf.toolBarTextColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, intrf.toolBarTextSize)
        }

        Item { Layout.preferredWidth: 0 }

        Image {
            id: dashboardButton
            objectName: "dashboardButton"
            visible: toolBar.showDashboard
            Layout.preferredWidth: intrf.toolBarImageSize
            Layout.preferredHeight: intrf.toolBarImageSize
            Layout.alignment: Qt.AlignVCenter
            source: intrf.deviceStatusDashboardIcon
            fillMode: Image.PreserveAspectFit
            MouseArea {
                anchors { fill: parent; margins: -10 }
                onClicked: {
                    intrf.closeSignal()
                    intrf.onDeviceStatusDashboardOpen()
                }
            }
        }

        Image {
            id: indicator
            objectName: "connectionIndicator"
            Layout.preferredWidth: intrf.toolBarImageSize * 1.21875
            Layout.preferredHeight: intrf.toolBarImageSize * 0.75
            Layout.alignment: Qt.AlignVCenter
            source: intrf.connectInd
            fillMode: Image.PreserveAspectFit
        }

        Image {
            id: setupButton
            Layout.preferredWidth: intrf.toolBarImageSize
            Layout.preferredHeight: intrf.toolBarImageSize
            Layout.alignment: Qt.AlignVCenter
            source: intrf.setupButton
            fillMode: Image.PreserveAspectFit
            MouseArea {
                objectName: "setupButtonArea"
                anchors { fill: parent; margins: -10 }
                onClicked: {
                    intrf.closeSignal()
                    setupMenu.popup()
                }
            }
        }

        Item { Layout.preferredWidth: 8 }
    }

    QmlPopupMenu {
        id: setupMenu
        objectName: "setupMenu"
        parent: toolBar.desktopCanvas
        model: setupMenuData
        title: qsTr("Setup")
        command: "system"
    }
}
