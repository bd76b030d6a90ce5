import QtQuick
import QtQuick.Controls

// Modal popup menu behind the setup menu and the scene menu, with the About
// box and the amplifier-proxy dialog.
Item {
    id: menu
    anchors.fill: parent
    z: 10
    visible: false

    property var model: []
    property string title
    property string command
    property bool cancel: false
    property bool cancelled: false
    property real hmargin: 0
    property real vmargin: 0
    readonly property int entryCount: model ? (model.length !== undefined ? model.length : 0) : 0

    enabled: entryCount > 1

    function popup() {
        visible = true
        cancel = false
        cancelled = false
        intrf.setObject("ModalObject", menu)
    }

    function hide() {
        if (!visible)
            return
        visible = false
        intrf.setObject("ModalObject", null)
        proxyDialog.close()
    }

    function entryClicked(index, text) {
        if (command === "system") {
            // Entries are translated, so the system menu goes by position.
            if (index === 0) {
                aboutBox.title = text
                aboutBox.versionText = intrf.getVersionText()
                aboutBox.open()
            } else if (index === 1) {
                MsgBoxController.showMessageBox(text, intrf.getProjectInfoString())
            } else if (index === 2) {
                MsgBoxController.showMessageBox(text, intrf.getNetworkStatusString())
            } else {
                hide()
                intrf.postCommand("system", text)
            }
            return
        }
        hide()
        intrf.postCommand(command, text)
    }

    onCancelChanged: if (cancel) hide()
    onWidthChanged: {
        hmargin = width * 0.025
        vmargin = width * 0.01875
    }

    Rectangle {
        id: shade
        anchors.fill: parent
        color: intrf.nullRegionColor
        MouseArea {
            anchors.fill: parent
            onClicked: {
                menu.cancelled = true
                menu.hide()
            }
        }
    }

    Rectangle {
        id: body
        objectName: "menuBody"
        anchors.centerIn: parent
        width: menu.width * 0.9
        height: titleBlock.height + intrf.menuTextSize * 3 * menu.entryCount + menu.vmargin
        color: intrf.menuColor

        MouseArea { anchors.fill: parent }

        Column {
            id: titleBlock
            anchors { left: parent.left; right: parent.right; top: parent.top }

            Text {
                id: titleText
                width: parent.width
                leftPadding: menu.hmargin
                topPadding: menu.vmargin
                bottomPadding: menu.vmargin
                text: menu.title
                textFormat: Text.PlainText
                color: intrf.menuTextColor
                font.family: "Helvetica"
                font.pixelSize: Math.max(1, intrf.menuTextSize * 1.25 * 3 / 4)

                MouseArea {
                    anchors.fill: parent
                    pressAndHoldInterval: 3000
                    onPressAndHold: {
                        intrf.clearQrmPcIp()
                        titleText.color = "blue"
                        console.log("Double Click: Clearing IP Flag")
                    }
                }
            }

            Item {
                id: fullScreenRow
                width: parent.width
                height: visible ? intrf.menuTextSize * 3 : 0
                visible: Qt.platform.os === "android"

                Text {
                    anchors { left: parent.left; leftMargin: menu.hmargin; verticalCenter: parent.verticalCenter }
                    text: qsTr("Fullscreen")
                    color: intrf.menuTextColor
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(1, intrf.menuTextSize * 3 / 4)
                }
                Switch {
                    anchors { right: parent.right; rightMargin: menu.hmargin; verticalCenter: parent.verticalCenter }
                    Component.onCompleted: checked = intrf.loadFullScreenState()
                    onToggled: {
                        if (checked) {
                            Window.window.visibility = Window.FullScreen
                            intrf.saveFullScreenState(true)
                        } else {
                            Window.window.visibility = Window.AutomaticVisibility
                            intrf.saveFullScreenState(false)
                        }
                    }
                }
            }

            QmlMenuListDelegate {
                id: proxyRow
                objectName: "proxyRow"
                height: intrf.menuTextSize * 3
                text: qsTr("QRM Proxy...")
                align: Text.AlignLeft
                pixelSize: intrf.menuTextSize * 3 / 4
                onClicked: {
                    console.log("Clicked to open QRM PC IP Dialog")
                    proxyField.text = intrf.getQrmPcIp()
                    proxyDialog.open()
                }
            }
        }

        Column {
            anchors { left: parent.left; right: parent.right; top: titleBlock.bottom }
            Repeater {
                model: menu.model
                QmlMenuListDelegate {
                    height: intrf.menuTextSize * 3
                    text: modelData
                    align: Text.AlignLeft
                    pixelSize: intrf.menuTextSize * 3 / 4
                    onClicked: menu.entryClicked(index, modelData)
                }
            }
        }
    }

    Dialog {
        id: aboutBox
        objectName: "aboutBox"
        property string versionText
        parent: menu.parent
        modal: true
        x: 0
        y: 0
        width: parent ? parent.width : 350
        height: parent ? parent.height : 500
        padding: 0
        onClosed: menu.hide()

        background: Rectangle { color: intrf.canvasColor }

        contentItem: Item {
            MouseArea {
                anchors.fill: parent
                onClicked: aboutBox.close()
            }
            Column {
                id: aboutColumn
                anchors.fill: parent

                readonly property real bottomSpacer: spacerHeight * 3 / 24
                readonly property real subHeight: height - productLogo.height - versionLabel.height
                readonly property real spacerHeight: subHeight - makerLogo.height
                readonly property real topSpacers: spacerHeight - bottomSpacer

                Item { width: 1; height: Math.max(0, aboutColumn.topSpacers / 3) }
                Image {
                    id: productLogo
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: intrf.mkbLogo
                    fillMode: Image.PreserveAspectFit
                    width: Math.min(aboutColumn.width - 10, aboutColumn.width > aboutColumn.height ? 200 : 300)
                }
                Item { width: 1; height: Math.max(0, aboutColumn.topSpacers / 3) }
                Text {
                    id: versionLabel
                    width: parent.width
                    text: aboutBox.versionText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: intrf.textColor
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(1, intrf.dialogTextSize - 2)
                }
                Item { width: 1; height: Math.max(0, aboutColumn.topSpacers / 3) }
                Image {
                    id: makerLogo
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: intrf.korvaneLogo
                    fillMode: Image.PreserveAspectFit
                    width: Math.max(0, Math.min(aboutColumn.width * 0.33, aboutColumn.subHeight / 3))
                }
                Item { width: 1; height: Math.max(0, aboutColumn.bottomSpacer) }
            }
        }
    }

    Dialog {
        id: proxyDialog
        objectName: "proxyDialog"
        parent: menu.parent
        title: qsTr("Set QRM PC IP")
        modal: true
        x: 0
        y: 0
        width: parent ? parent.width : 350
        height: parent ? parent.height : 500

        property string proxyType
        // Only an IPv4 address may be saved; the field is hidden for the QPD.
        readonly property bool addressAccepted: proxyType === "qpd" || intrf.isQrmPcIpValid(proxyField.text)

        function acceptButton() {
            return standardButton(proxyType !== "qpd" ? Dialog.Save : Dialog.Ok)
        }
        function updateAcceptButton() {
            var button = acceptButton()
            if (button)
                button.enabled = addressAccepted
        }
        onAddressAcceptedChanged: updateAcceptButton()

        function refresh() {
            proxyType = intrf.getProxyType()
            standardButtons = proxyType !== "qpd" ? (Dialog.Save | Dialog.Cancel) : (Dialog.Ok | Dialog.Cancel)
            var notice = intrf.getProxyInfoMsg()
            if (proxyType !== "qpd")
                notice += "\nNote: This will need to be set on each client device."
            proxyNotice.text = notice
            proxyField.text = intrf.getQrmPcIp()
            updateAcceptButton()
        }

        onAboutToShow: {
            console.log("Opening proxy dialog.")
            refresh()
        }
        onAccepted: {
            console.log("Ok clicked.")
            if (addressAccepted)
                intrf.setQrmPcIp(proxyField.text)
        }
        onRejected: {
            console.log("Cancel clicked.")
            close()
        }
        onClosed: menu.hide()

        contentItem: Item {
            Column {
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 25 }
                spacing: 15

                Text {
                    id: proxyNotice
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: intrf.textColor
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(1, intrf.dialogTextSize - 2)
                }
                TextField {
                    id: proxyField
                    objectName: "proxyField"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: menu.width < 300 ? menu.width - 100 : 200
                    placeholderText: qsTr("Enter QRM PC IP")
                    color: "grey"
                    visible: proxyDialog.proxyType !== "qpd"
                }
                Text {
                    id: proxyFieldHint
                    objectName: "proxyFieldHint"
                    width: parent.width
                    visible: !proxyDialog.addressAccepted
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: intrf.textColor
                    font.family: "Helvetica"
                    font.pixelSize: Math.max(1, intrf.dialogTextSize - 2)
                    text: qsTr("Enter an IPv4 address: four numbers from 0 to 255 with dots between them.")
                }
                Button {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Clear IP Data")
                    visible: intrf.isBuilder()
                    onClicked: {
                        intrf.clearQrmPcIp()
                        proxyDialog.close()
                    }
                }
            }
        }
    }
}
