import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The right-hand pane of the split view: the chosen device's rows, or the
// picture and message of its state when it has no rows to show.
Item {
    id: pane
    objectName: "splitDetailView"

    property var rowModel: null
    readonly property string mode: !rowModel ? "none"
                                   : rowModel.statusMessage === "" ? "rows" : "message"

    Item {
        id: missing
        anchors.fill: parent
        visible: pane.mode === "none"
        Image {
            objectName: "splitNoDeviceImage"
            anchors { centerIn: parent; verticalCenterOffset: -50 }
            width: 100
            height: 100
            source: "../../../images/dialer/ignore_normal.png"
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors { centerIn: parent; verticalCenterOffset: 50 }
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Something went wrong. Please contact administrator or try again.")
            font.bold: true
        }
    }

    Item {
        anchors.fill: parent
        visible: pane.mode === "message"
        Image {
            objectName: "splitStatusImage"
            anchors { centerIn: parent; verticalCenterOffset: -50 }
            width: 100
            height: 100
            source: pane.rowModel && pane.mode === "message"
                    ? pane.rowModel.deviceStatusImageForSplitView : ""
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "splitStatusMessage"
            anchors { centerIn: parent; verticalCenterOffset: 50 }
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pane.rowModel ? pane.rowModel.statusMessage : ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 12
        }
    }

    Flickable {
        id: flick
        objectName: "splitRowsArea"
        anchors { fill: parent; margins: 16 }
        visible: pane.mode === "rows"
        clip: true
        contentWidth: width
        contentHeight: rowsColumn.height
        interactive: rowsColumn.height + 64 > pane.height
        flickDeceleration: 5000
        maximumFlickVelocity: 2500
        ScrollBar.vertical: ScrollBar {
            policy: flick.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: rowsColumn
            width: flick.width
            spacing: 16

            ColumnLayout {
                width: parent.width
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "splitDeviceTitle"
                        Layout.fillWidth: true
                        text: pane.rowModel ? pane.rowModel.displayTitle : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: 20
                    }
                    Button {
                        objectName: "rebootButton"
                        visible: pane.rowModel !== null && pane.rowModel.enumDeviceType !== 2
                        enabled: !deviceStatusController.m_isReloading
                        text: qsTr("Reboot")
                        onClicked: deviceStatusRoot.openRebootPopup(pane.rowModel)
                    }
                }
                Text {
                    text: pane.rowModel ? pane.rowModel.ipAddress : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                }
                Text {
                    text: pane.rowModel ? pane.rowModel.networkState : ""
                    textFormat: Text.PlainText
                    color: pane.rowModel ? pane.rowModel.networkStatusColor : "black"
                    font.pixelSize: 12
                }
            }

            QmlDeviceDetailsDeviceFeaturesList {
                width: parent.width
                rowModel: pane.mode === "rows" ? pane.rowModel.childModel : null
            }
        }
    }
}
