import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The device status dashboard over the whole canvas: the family overview,
// a family's details page pushed on top, and the reboot confirmation.
Item {
    id: deviceStatusRoot
    objectName: "deviceStatusRootView"
    anchors.fill: parent
    z: 1000

    readonly property int cardMargin: 16
    readonly property int cardSpacing: 32
    readonly property bool sideBySide: width > 768
    readonly property real cardWidth: sideBySide ? (width - 2 * cardMargin - cardSpacing) / 2
                                      : (width - 2 * (width / 5) < 250 ? width - 2 * cardMargin
                                                                       : width - 2 * (width / 5))
    property int titleSize: 16
    readonly property int textSize: Math.min(16, titleSize - 4)
    property string title: qsTr("Device Status")
    readonly property bool hasDevices: typeof deviceStatusListProxyModel !== "undefined"
                                       && deviceStatusListProxyModel !== null

    // The largest title size at which the longest title fits the top bar.
    function computeTitleSize() {
        var available = topBar.width - backButton.width - 64
        var size = 1
        titleSample.font.pixelSize = size
        while (titleSample.implicitWidth < available && size < 35) {
            ++size
            titleSample.font.pixelSize = size
        }
        titleSize = size - 2
    }

    function showOverview() {
        pages.clear()
        pages.push(overview)
        title = qsTr("Device Status")
    }

    function showFamily(family, familyTitle) {
        pages.push(detailsPage, { familyName: family })
        title = familyTitle
    }

    function openRebootPopup(row) {
        var component = Qt.createComponent("QmlRebootAlertPopup.qml")
        if (component.status === Component.Error) {
            console.log("Error creating component:", component.errorString())
            return
        }
        var popup = component.createObject(deviceStatusRoot, { model: row })
        if (!popup) {
            console.log("Failed to create RebootDialog instance")
            return
        }
        deviceStatusController.isRebootDialogOpen = true
        popup.visibleChanged.connect(function() {
            if (!popup.visible) {
                popup.destroy()
                deviceStatusController.isRebootDialogOpen = false
            }
        })
        popup.open()
    }

    onWidthChanged: computeTitleSize()
    Component.onCompleted: computeTitleSize()

    // No click reaches the canvas below.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Text {
        id: titleSample
        visible: false
        text: "KVL40R   Details"
        font.bold: true
    }

    Rectangle {
        id: topBar
        objectName: "deviceStatusTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: topColumn.height + 16
        color: intrf.statusBarColor

        onWidthChanged: deviceStatusRoot.computeTitleSize()

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: intrf.statusBarShadow
        }

        ColumnLayout {
            id: topColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
            spacing: 4

            Text {
                objectName: "deviceStatusTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: deviceStatusRoot.title
                textFormat: Text.PlainText
                font.bold: true
                font.underline: true
                font.pixelSize: Math.max(1, deviceStatusRoot.titleSize)
            }
            RowLayout {
                Layout.fillWidth: true
                Button {
                    id: backButton
                    objectName: "deviceStatusBackButton"
                    text: pages.depth > 1 ? qsTr("Back") : qsTr("Close")
                    font.pixelSize: Math.max(1, deviceStatusRoot.textSize)
                    onClicked: {
                        if (pages.depth > 1)
                            deviceStatusRoot.showOverview()
                        else
                            deviceStatusController.closeDeviceStatusDialog()
                    }
                }
                HorizontalSpacer {}
                Button {
                    objectName: "deviceStatusRefreshButton"
                    Layout.preferredWidth: 100
                    visible: !deviceStatusController.m_isReloading
                    text: qsTr("Refresh now")
                    font.pixelSize: Math.max(1, deviceStatusRoot.textSize)
                    onClicked: deviceStatusController.refreshDataNow()
                }
                BusyIndicator {
                    objectName: "deviceStatusBusyIndicator"
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: backButton.height
                    visible: deviceStatusController.m_isReloading
                    running: visible
                }
            }
            Text {
                objectName: "deviceStatusLastUpdated"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: deviceStatusController.m_lastUpdatedTime
                textFormat: Text.PlainText
                font.pixelSize: Math.max(1, deviceStatusRoot.textSize)
            }
        }
    }

    Rectangle {
        id: contentArea
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: bottomLine.top }
        color: "white"

        StackView {
            id: pages
            objectName: "deviceStatusPages"
            anchors.fill: parent
            initialItem: overview
            clip: true
            // Pages change at once: the stack is a list, not a slide show.
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }
    }

    Rectangle {
        id: bottomLine
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "gray"
    }

    Component {
        id: overview
        Item {
            objectName: "deviceStatusOverview"
            Flickable {
                id: overviewFlick
                anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter }
                width: parent.width
                height: Math.min(cards.height + 40, parent.height)
                contentWidth: width
                contentHeight: cards.height + 40
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Grid {
                    id: cards
                    objectName: "deviceTypeCards"
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 20 }
                    columns: deviceStatusRoot.sideBySide ? 2 : 1
                    rowSpacing: deviceStatusRoot.cardSpacing
                    columnSpacing: deviceStatusRoot.cardSpacing

                    Loader {
                        active: deviceStatusRoot.hasDevices && deviceStatusListProxyModel.isKVL40RFound
                        visible: active
                        sourceComponent: QmlDeviceStatusRootDeviceTypeCard {
                            width: Math.min(deviceStatusRoot.cardWidth, 600)
                            familyName: "KVL40R"
                            onClicked: deviceStatusRoot.showFamily("KVL40R", qsTr("KVL40R Details"))
                        }
                    }
                    Loader {
                        active: deviceStatusRoot.hasDevices && deviceStatusListProxyModel.isQRMFound
                        visible: active
                        sourceComponent: QmlDeviceStatusRootDeviceTypeCard {
                            width: Math.min(deviceStatusRoot.cardWidth, 600)
                            familyName: "AmpvaneX"
                            onClicked: deviceStatusRoot.showFamily("AmpvaneX", qsTr("QRM Details"))
                        }
                    }
                }
            }
        }
    }

    Component {
        id: detailsPage
        QmlDeviceDetailsContainerListView {}
    }
}
