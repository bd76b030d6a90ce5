import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One device of a family's details page: its header with the Reboot button
// and, opened outside the split view, its status rows.
Rectangle {
    id: card
    objectName: "deviceCard"

    // The device's row of the proxy model (its roles) and its proxy row.
    property var rowModel: null
    property int rowIndex: -1
    property bool splitMode: false
    property bool isCurrent: false
    signal selected()

    readonly property string title: rowModel ? rowModel.displayTitle : ""
    readonly property bool expanded: rowModel ? rowModel.isExpanded : false
    readonly property bool showsReboot: rowModel !== null && rowModel.enumDeviceType !== 2
                                        && !splitMode && rowModel.statusMessage === ""

    height: content.height
    color: "white"
    border.color: "#1c000000"
    border.width: 1

    Column {
        id: content
        width: card.width

        Rectangle {
            id: header
            objectName: "deviceCardHeader"
            width: parent.width
            height: headerColumn.height + 16
            color: card.splitMode && card.isCurrent ? "lightblue" : "white"

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (card.splitMode)
                        card.selected()
                    else
                        deviceStatusListProxyModel.updateCollapsePropertyForIndex(
                            deviceStatusListProxyModel.index(card.rowIndex, 0))
                }
            }

            ColumnLayout {
                id: headerColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                spacing: 2

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "deviceTitle"
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "black"
                        font.bold: true
                        font.pixelSize: 20
                    }
                    Button {
                        objectName: "rebootButton"
                        visible: card.showsReboot
                        enabled: !deviceStatusController.m_isReloading
                        text: qsTr("Reboot")
                        onClicked: deviceStatusRoot.openRebootPopup(card.rowModel)
                    }
                }
                Text {
                    objectName: "deviceSecondaryText"
                    visible: text !== ""
                    text: card.rowModel ? card.rowModel.secondaryText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                }
                Text {
                    objectName: "deviceIpAddress"
                    text: card.rowModel ? card.rowModel.ipAddress : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                }
                Text {
                    objectName: "deviceNetworkState"
                    text: card.rowModel ? card.rowModel.networkState : ""
                    textFormat: Text.PlainText
                    color: card.rowModel ? card.rowModel.networkStatusColor : "black"
                    font.pixelSize: 12
                }
            }
        }

        Loader {
            width: parent.width
            active: !card.splitMode && card.expanded
            visible: active
            sourceComponent: QmlDeviceDetailsDeviceFeaturesList {
                width: card.width
                rowModel: card.rowModel ? card.rowModel.childModel : null
            }
        }
    }

    MouseArea {
        // In the split view a click anywhere on the card only chooses it.
        anchors.fill: parent
        enabled: card.splitMode
        onClicked: card.selected()
    }
}
