import QtQuick

// The details page of one family: its devices as cards, in one column, or
// split into a list and the chosen device's pane when wider than 768.
Item {
    id: page
    objectName: "deviceDetailsPage"

    property string familyName
    readonly property bool splitMode: width > 768

    onFamilyNameChanged: {
        if (familyName === "KVL40R")
            deviceStatusListProxyModel.filterByKVL40R(true)
        else if (familyName === "AmpvaneX")
            deviceStatusListProxyModel.filterByQRM(true)
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: page.splitMode ? splitView : singleColumn
    }

    Component {
        id: singleColumn
        ListView {
            objectName: "deviceList"
            anchors { fill: parent; margins: 8 }
            spacing: 8
            clip: true
            model: deviceStatusListProxyModel
            currentIndex: 0
            delegate: QmlDeviceDetailsDeviceCard {
                width: ListView.view.width
                rowModel: model
                rowIndex: index
                splitMode: false
            }
        }
    }

    Component {
        id: splitView
        Item {
            ListView {
                id: deviceList
                objectName: "deviceList"
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 8 }
                width: parent.width / 3
                spacing: 4
                clip: true
                model: deviceStatusListProxyModel
                currentIndex: 0
                delegate: QmlDeviceDetailsDeviceCard {
                    width: ListView.view.width
                    rowModel: model
                    rowIndex: index
                    splitMode: true
                    isCurrent: index === deviceList.currentIndex
                    onSelected: deviceList.currentIndex = index
                }
            }
            Rectangle {
                id: separator
                anchors { left: deviceList.right; leftMargin: 8; top: parent.top; bottom: parent.bottom }
                width: 2
                color: intrf.statusBarShadow
            }
            QmlDeviceDetailsSplitDetailView {
                anchors { left: separator.right; right: parent.right; top: parent.top
                          bottom: parent.bottom }
                visible: deviceList.currentItem !== null
                rowModel: deviceList.currentItem ? deviceList.currentItem.rowModel : null
            }
        }
    }
}
