import QtQuick

// Minimum tool bar: the buttons of the standard tool bar without the title.
Rectangle {
    id: toolBar
    objectName: "minToolBar"
    anchors.fill: parent
    color: intrf.toolBarColor

    property real ratio: intrf.toolBarHeightRatio * 0.625
    property bool showDashboard: false
    property Item desktopCanvas: findDesktop(toolBar.parent)

    function findDesktop(item) {
        for (var p = item; p; p = p.parent) {
            if (p.objectName === "qmlDesktop")
                return p
        }
        return null
    }

    onHeightChanged: intrf.toolBarImageSize = height * 0.7

    Component.onCompleted: {
        showDashboard = intrf.shouldDisplayDeviceStatusDashboardIcon()
        intrf.setObject("Connected", indicator)
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: intrf.toolBarShadow
    }

    Image {
        id: setupButton
        anchors { right: parent.right; rightMargin: intrf.toolBarImageSize * 0.5; verticalCenter: parent.verticalCenter }
        width: intrf.toolBarImageSize
        height: intrf.toolBarImageSize
        source: intrf.setupButton
        fillMode: Image.PreserveAspectFit
        MouseArea {
            anchors { fill: parent; margins: -10 }
            onClicked: {
                intrf.closeSignal()
                setupMenu.popup()
            }
        }
    }

    Image {
        id: indicator
        objectName: "connectionIndicator"
        anchors { right: parent.right; rightMargin: intrf.toolBarImageSize * 1.75; verticalCenter: parent.verticalCenter }
        width: intrf.toolBarImageSize * 0.8125
        height: intrf.toolBarImageSize * 0.5
        source: intrf.connectInd
        fillMode: Image.PreserveAspectFit
    }

    Image {
        id: dashboardButton
        objectName: "dashboardButton"
        visible: toolBar.showDashboard
        anchors { right: indicator.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        width: intrf.toolBarImageSize
        height: intrf.toolBarImageSize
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

    QmlPopupMenu {
        id: setupMenu
        objectName: "setupMenu"
        parent: toolBar.desktopCanvas
        model: setupMenuData
        title: qsTr("Setup")
        command: "system"
    }
}
