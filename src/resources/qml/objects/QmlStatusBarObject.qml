import QtQuick

// Status bar: previous and next panel arrows, the scene title with the scene
// menu, and one dot per panel of the scene.
Rectangle {
    id: statusBar
    objectName: "statusBar"
    anchors.fill: parent
    color: intrf.statusBarColor

    property real ratio: intrf.statusBarHeightRatio
    property Item desktopCanvas: findDesktop(statusBar.parent)

    function findDesktop(item) {
        for (var p = item; p; p = p.parent) {
            if (p.objectName === "qmlDesktop")
                return p
        }
        return null
    }

    onHeightChanged: {
        intrf.statusBarArrowHeight = height * 0.375
        intrf.statusBarTextSize = height * 0.3125
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: intrf.statusBarShadow
    }

    Rectangle {
        id: leftSquare
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: height
        color: leftArea.pressed ? intrf.accentColor : "transparent"
        Image {
            anchors.centerIn: parent
            height: intrf.statusBarArrowHeight
            width: height * 0.574
            source: intrf.leftArrow
        }
        MouseArea {
            id: leftArea
            objectName: "leftArrowArea"
            anchors.fill: parent
            onPressed: intrf.postCommand("event", "leftarrow")
        }
    }

    Rectangle {
        id: rightSquare
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: height
        color: rightArea.pressed ? intrf.accentColor : "transparent"
        Image {
            anchors.centerIn: parent
            height: intrf.statusBarArrowHeight
            width: height * 0.574
            source: intrf.rightArrow
        }
        MouseArea {
            id: rightArea
            objectName: "rightArrowArea"
            anchors.fill: parent
            onPressed: intrf.postCommand("event", "rightarrow")
        }
    }

    Item {
        id: centre
        anchors {
            fill: parent
            leftMargin: statusBar.height * 1.5
            rightMargin: statusBar.height * 1.5
        }

        Text {
            id: sceneTitle
            objectName: "sceneTitle"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: statusBar.height * 0.485 }
            text: intrf.sceneTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: intrf.statusBarTextColor
            font.family: "Helvetica"
            font.pixelSize: Math.max(1, intrf.statusBarTextSize)
        }

        MouseArea {
            objectName: "sceneMenuArea"
            anchors.fill: parent
            enabled: sceneMenu.enabled
            onClicked: sceneMenu.popup()
        }

        Item {
            id: dotArea
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom; topMargin: statusBar.height * 0.6 }
            Row {
                anchors.centerIn: parent
                spacing: 10
                Repeater {
                    model: intrf.pageCount
                    Rectangle {
                        width: dotArea.height * 0.4375
                        height: width
                        radius: width / 2
                        color: index === intrf.pageIndex ? intrf.accentColor : intrf.pageInActive
                    }
                }
            }
        }
    }

    QmlPopupMenu {
        id: sceneMenu
        objectName: "sceneMenu"
        parent: statusBar.desktopCanvas
        model: sceneMenuData
        title: qsTr("Collections")
        command: "scene"
    }
}
