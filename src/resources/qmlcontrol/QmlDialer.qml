import QtQuick
import QtQuick.Controls
import wdialer

// The telephone dial pad: a two-line display, the keypad, the call row and
// the incoming-call dialog. It only reads the dialer's properties and
// invokes its request signals; the dialer talks to the processor.
Item {
    id: dialer
    x: 0
    y: 0
    z: 1
    width: 180
    height: 363
    visible: false

    property real minimumWidth: 30
    property real minimumHeight: minimumWidth * 2 + spacerSize
    property bool selEnable: true
    property real spacerSize: 3
    property real radiusFactor: 0.125
    property real buttonWidth: (width - 2 * spacerSize) / 3
    property real buttonHeight: buttonWidth
    property real padWidth: buttonWidth * 3 + 2 * spacerSize
    property real buttonRadiusFactor: Math.max(0, Math.min(0.5, radiusFactor))
    property real buttonRadius: buttonRadiusFactor * buttonHeight
    property bool dimensionUpdateActive: false
    property color primaryColor: "#000000"
    // Nested size requests; the pad and its control settle within a few.
    property int adjustDepth: 0

    readonly property string colourName: wwidget.primaryColor
    // The names the image set has: the pad colours' names and black.
    readonly property bool knownColour: colourName === "black" || padColour(colourName) !== "#000000"
    readonly property bool isVoip: wwidget.callType === "VoIP"
    readonly property bool separateCallAndEnd: wwidget.callType === "PSTN" && wwidget.alwaysShowCallAndEnd
    readonly property bool isIdle: wwidget.dialerState === WDialer.State_HangUp
                                   || wwidget.dialerState === WDialer.State_OTHER
                                   || wwidget.dialerState === WDialer.State_Startup
    readonly property bool isActive: wwidget.dialerState === WDialer.State_Active
    readonly property bool isIncoming: wwidget.dialerState === WDialer.State_Incoming
                                       || wwidget.dialerState === WDialer.State_ActiveIncoming
    readonly property bool showBackspace: wwidget.displayText !== "" && isIdle

    function keyImage(key, look) {
        return knownColour ? "../../images/dialer/" + colourName + "/" + key + look + ".png" : ""
    }

    function padColour(name) {
        switch (name) {
        case "blue": return "#1D98D5"
        case "green": return "#8BC34A"
        case "pink": return "#E91E63"
        case "red": return "#D32F2F"
        case "white": return "#FAFAFA"
        case "yellow": return "#FFC107"
        default: return "#000000"
        }
    }

    function refreshDisplay() {
        var saved = wwidget.displayText
        if (saved !== "") {
            wwidget.displayText = ""
            wwidget.displayText = saved
        }
    }

    function requestWidth(w) {
        if (adjustDepth >= 4)
            return
        ++adjustDepth
        wwidget.adjustWidth(w)
        --adjustDepth
    }

    function requestHeight(h) {
        if (adjustDepth >= 4)
            return
        ++adjustDepth
        wwidget.adjustHeight(h)
        --adjustDepth
    }

    // A key of the keypad, listed twelve times below rather than repeated
    // from a model: each then costs the pad no delegate, context or model
    // item of its own.
    component DigitKey: QmlDialerButton {
        // The character it enters, and the name its pictures have.
        property string character
        property string imageKey
        width: dialer.buttonWidth
        height: dialer.buttonHeight
        hasImage: true
        hasText: false
        isImageOnlyButton: true
        imageSize: 1
        borderWidth: 0
        radiusFactor: dialer.buttonRadiusFactor
        imageNormal: dialer.keyImage(imageKey, "_normal")
        imageWhenPressed: dialer.keyImage(imageKey, "_pressed")
        onClicked: wwidget.digit(character)
        onHeld: {
            if (character >= "1" && character <= "9")
                wwidget.digitHeld(character)
            else
                wwidget.digit(character)
        }
        onHeldFiveSeconds: {
            if (character === "9")
                wwidget.digitHeldFiveSeconds(character)
        }
    }

    onColourNameChanged: primaryColor = padColour(colourName)
    Component.onCompleted: primaryColor = padColour(colourName)

    onHeightChanged: {
        if (height < minimumHeight) {
            requestHeight(minimumHeight)
            return
        }
        if (!dimensionUpdateActive && wwidget.isAspectRatioCorrectionActive) {
            buttonWidth = (height - 5 * spacerSize) / 6
            dimensionUpdateActive = true
            requestWidth(3 * buttonWidth + 2 * spacerSize)
            dimensionUpdateActive = false
            refreshDisplay()
        }
    }

    onWidthChanged: {
        if (width < minimumWidth) {
            requestWidth(minimumWidth)
            return
        }
        if (!dimensionUpdateActive && wwidget.isAspectRatioCorrectionActive) {
            buttonWidth = (width - 2 * spacerSize) / 3
            dimensionUpdateActive = true
            requestHeight(6 * buttonWidth + 5 * spacerSize)
            dimensionUpdateActive = false
            refreshDisplay()
        }
    }

    Column {
        id: pad
        objectName: "pad"
        anchors.centerIn: parent
        width: dialer.padWidth
        spacing: dialer.spacerSize
        opacity: dialer.isIncoming ? 0.3 : 1
        // Keys take no presses while editing; the selection frame above
        // the pad still takes the click that selects it.
        enabled: !intrf.editModeEnable

        // Display row
        Item {
            width: dialer.padWidth
            height: dialer.buttonHeight

            Rectangle {
                id: display
                objectName: "display"
                width: dialer.showBackspace ? dialer.padWidth - dialer.buttonWidth / 2 : dialer.padWidth
                height: parent.height
                color: "transparent"
                border.width: 1
                border.color: dialer.primaryColor
                radius: dialer.buttonRadius

                Item {
                    id: line1
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: dialer.buttonRadius / 2
                    anchors.rightMargin: dialer.buttonRadius
                    height: parent.height / 2

                    Text {
                        objectName: "line1"
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignBottom
                        text: wwidget.idString !== "" ? wwidget.idString : wwidget.displayText
                        textFormat: Text.PlainText
                        elide: wwidget.idString !== "" ? Text.ElideRight : Text.ElideLeft
                        color: intrf.textColor
                        font.family: "Helvetica"
                        font.pixelSize: Math.max(1, 0.3 * dialer.buttonHeight)
                    }
                    // The hold indicator is not shown: made only if it ever is.
                    Loader {
                        anchors.right: parent.right
                        active: false
                        sourceComponent: Item {
                            width: 0
                            height: line1.height
                            QmlLED {
                                objectName: "holdIndicator"
                                visible: false
                                color: "yellow"
                                isOn: true
                                text: "H"
                            }
                        }
                    }
                }

                Item {
                    anchors.top: line1.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: dialer.buttonRadius / 2
                    anchors.rightMargin: dialer.buttonRadius
                    height: parent.height / 2

                    Text {
                        objectName: "line2"
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: callTime.active ? callTime.left : parent.right
                        horizontalAlignment: Text.AlignHCenter
                        text: wwidget.idString !== "" ? wwidget.displayText
                                                      : (callTime.active ? "" : wwidget.statusText)
                        textFormat: Text.PlainText
                        elide: wwidget.idString !== "" ? Text.ElideLeft : Text.ElideRight
                        color: intrf.textColor
                        font.family: "Helvetica"
                        font.pixelSize: Math.max(1, 0.25 * dialer.buttonHeight)
                    }
                    // The call time shows during a call only; made when first shown.
                    Loader {
                        id: callTime
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        width: 0.8 * dialer.buttonWidth
                        active: dialer.isActive
                        sourceComponent: Text {
                            objectName: "callTime"
                            horizontalAlignment: Text.AlignRight
                            text: wwidget.statusText
                            textFormat: Text.PlainText
                            color: intrf.textColor
                            font.family: "Helvetica"
                            font.pixelSize: Math.max(1, 0.25 * dialer.buttonHeight)
                        }
                    }
                }
            }

            // The keys a state shows are made when first shown; a loader
            // takes its key's size, and a row skips it while it has none.
            Loader {
                anchors.left: display.right
                active: dialer.showBackspace
                sourceComponent: QmlDialerButton {
                    objectName: "backspaceButton"
                    width: dialer.buttonWidth / 2
                    height: dialer.buttonHeight
                    hasImage: true
                    hasText: false
                    isImageOnlyButton: true
                    borderWidth: 0
                    shrinkMargin: "2"
                    radiusFactor: dialer.buttonRadiusFactor
                    imageNormal: dialer.keyImage("backspace", "_normal")
                    imageWhenPressed: dialer.keyImage("backspace", "_pressed")
                    onClicked: wwidget.backspace()
                    onHeld: wwidget.backspaceHeld()
                }
            }
        }

        // Keypad
        Grid {
            columns: 3
            spacing: dialer.spacerSize

            DigitKey { objectName: "key_1"; character: "1"; imageKey: "1" }
            DigitKey { objectName: "key_2"; character: "2"; imageKey: "2" }
            DigitKey { objectName: "key_3"; character: "3"; imageKey: "3" }
            DigitKey { objectName: "key_4"; character: "4"; imageKey: "4" }
            DigitKey { objectName: "key_5"; character: "5"; imageKey: "5" }
            DigitKey { objectName: "key_6"; character: "6"; imageKey: "6" }
            DigitKey { objectName: "key_7"; character: "7"; imageKey: "7"; id: clearKey }
            DigitKey { objectName: "key_8"; character: "8"; imageKey: "8" }
            DigitKey { objectName: "key_9"; character: "9"; imageKey: "9" }
            DigitKey { objectName: "key_asterisk"; character: "*"; imageKey: "asterisk" }
            DigitKey { objectName: "key_0"; character: "0"; imageKey: "0" }
            DigitKey { objectName: "key_pound"; character: "#"; imageKey: "pound" }
        }

        // Call row
        Row {
            spacing: dialer.spacerSize

            Item {
                objectName: "placeholder"
                width: dialer.buttonWidth
                height: dialer.buttonHeight
                visible: !dialer.separateCallAndEnd && !(dialer.isVoip && dialer.isActive)
            }
            Loader {
                active: dialer.isVoip && dialer.isActive
                sourceComponent: QmlDialerButton {
                    objectName: "holdButton"
                    width: dialer.buttonWidth
                    height: dialer.buttonHeight
                    hasImage: true
                    hasText: false
                    isImageOnlyButton: true
                    imageSize: 1
                    borderWidth: 0
                    radiusFactor: dialer.buttonRadiusFactor
                    imageNormal: dialer.keyImage(wwidget.isHoldActive ? "resume" : "hold", "_normal")
                    imageWhenPressed: dialer.keyImage(wwidget.isHoldActive ? "resume" : "hold", "_pressed")
                    onClicked: wwidget.hold()
                    onHeld: wwidget.hold()
                }
            }
            Loader {
                active: dialer.separateCallAndEnd
                sourceComponent: QmlDialerButton {
                    objectName: "callButton"
                    width: dialer.buttonWidth
                    height: dialer.buttonHeight
                    hasImage: true
                    hasText: false
                    isImageOnlyButton: true
                    imageSize: 1
                    borderWidth: 0
                    radiusFactor: dialer.buttonRadiusFactor
                    imageNormal: "../../images/dialer/call.png"
                    onClicked: wwidget.callOrEnd(true)
                    onHeld: wwidget.callOrEnd(true)
                }
            }
            QmlDialerButton {
                objectName: "callOrEndButton"
                width: dialer.buttonWidth
                height: dialer.buttonHeight
                hasImage: true
                hasText: false
                isImageOnlyButton: true
                imageSize: 1
                borderWidth: 0
                radiusFactor: dialer.buttonRadiusFactor
                imageNormal: dialer.isIdle && !dialer.separateCallAndEnd ? "../../images/dialer/call.png"
                                                                         : "../../images/dialer/end_call.png"
                onClicked: dialer.separateCallAndEnd ? wwidget.end() : wwidget.callOrEnd(false)
                onHeld: dialer.separateCallAndEnd ? wwidget.end() : wwidget.callOrEnd(false)
            }
            Loader {
                active: dialer.isActive
                sourceComponent: QmlDialerButton {
                    objectName: "addOrFlashButton"
                    width: dialer.buttonWidth
                    height: dialer.buttonHeight
                    hasImage: true
                    hasText: false
                    isImageOnlyButton: true
                    imageSize: 1
                    borderWidth: 0
                    radiusFactor: dialer.buttonRadiusFactor
                    imageNormal: dialer.keyImage(wwidget.callType === "PSTN" ? "flash" : "add", "_normal")
                    imageWhenPressed: dialer.keyImage(wwidget.callType === "PSTN" ? "flash" : "add", "_pressed")
                    onClicked: wwidget.addCallOrFlash()
                    onHeld: wwidget.addCallOrFlash()
                }
            }
        }
    }

    // Incoming call, made while a call comes in
    Loader {
        z: 15
        active: dialer.isIncoming
        sourceComponent: Item {
            id: incoming
            objectName: "incomingDialog"
            width: dialer.width
            height: dialer.height
            enabled: !intrf.editModeEnable

            MouseArea {
                anchors.fill: parent
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                height: 2.5 * dialer.buttonWidth
                color: wwidget.secondaryColor
                border.width: 8
                border.color: dialer.primaryColor

                Column {
                    anchors.top: parent.top
                    anchors.topMargin: 15
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 16

                    Text {
                        objectName: "callerId"
                        width: parent.width
                        height: 0.5 * dialer.buttonWidth
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: wwidget.idString
                        textFormat: Text.PlainText
                        color: dialer.primaryColor
                        font.family: "Helvetica"
                        font.pixelSize: Math.max(1, text.length <= 15 ? dialer.buttonWidth / 3 : dialer.buttonWidth / 5)
                    }
                    Text {
                        objectName: "callerNumber"
                        width: parent.width
                        height: 0.5 * dialer.buttonWidth
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: wwidget.displayText
                        textFormat: Text.PlainText
                        color: dialer.primaryColor
                        font.family: "Helvetica"
                        font.pixelSize: Math.max(1, text.length <= 15 ? dialer.buttonWidth / 3 : dialer.buttonWidth / 5)
                    }
                    Item {
                        width: 1
                        height: 3 * dialer.spacerSize
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 0.5 * dialer.buttonWidth

                        QmlDialerButton {
                            objectName: "declineButton"
                            width: 0.75 * dialer.buttonWidth
                            height: 0.75 * dialer.buttonHeight
                            visible: dialer.isVoip
                            hasImage: true
                            hasText: false
                            isImageOnlyButton: true
                            imageSize: 1
                            borderWidth: 0
                            imageNormal: "../../images/dialer/decline.png"
                            onClicked: wwidget.end()
                            onHeld: wwidget.end()
                        }
                        QmlDialerButton {
                            objectName: "acceptButton"
                            width: 0.75 * dialer.buttonWidth
                            height: 0.75 * dialer.buttonHeight
                            hasImage: true
                            hasText: false
                            isImageOnlyButton: true
                            imageSize: 1
                            borderWidth: 0
                            imageNormal: "../../images/dialer/accept.png"
                            onClicked: wwidget.dialerState === WDialer.State_ActiveIncoming ? wwidget.addCallOrFlash() : wwidget.accept()
                            onHeld: wwidget.dialerState === WDialer.State_ActiveIncoming ? wwidget.addCallOrFlash() : wwidget.accept()
                        }
                    }
                }
            }
        }
    }

    WDialer {
        id: wwidget
        objectName: "widget"
        // The logging clear key, 7, shows the logging state: one handler
        // here rather than a binding on each of the twelve keys.
        onIsLoggingActiveChanged: clearKey.backgroundColor = isLoggingActive ? "Cyan" : "transparent"
    }
}
