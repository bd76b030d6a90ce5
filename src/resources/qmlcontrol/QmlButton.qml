import QtQuick
import wbutton
import "../qml/objects"

// A push button of a panel: on, off and partial texts and images.
Item {
    id: button
    x: 0
    y: 0
    z: 1
    width: 75
    height: 20
    visible: false

    property string onText: ""
    property string offText: ""
    property string partialText: ""
    property int textSize: intrf.textLinkTextSize
    property bool hasText: false
    property real textMargin: 0
    property real imageMargin: 0
    property string onImage: ""
    property string offImage: ""
    property string partialImage: ""
    property bool hasImage: false
    property real imageSize: 1.0
    property bool selEnable: true
    property bool checked: false
    property bool hasBorder: false
    property bool isSequence: false
    property bool isSetupButton: false
    property bool isTristateButton: false
    property bool isPartialStateActive: false
    property string shownText: offText
    property string shownImage: offImage

    // Pictures come from the program, the archive or local files only.
    function isLocalSource(path) {
        return path.startsWith("file:") || path.startsWith("qrc:") || path.startsWith("../")
    }

    function showState() {
        if (isTristateButton && isPartialStateActive) {
            shownText = partialText !== "" ? partialText : offText
            shownImage = partialImage !== "" ? partialImage : offImage
        } else {
            shownText = checked ? onText : offText
            shownImage = checked ? onImage : offImage
        }
    }

    function setMargin() {
        var imageHeight = picture.height
        if (hasText && hasImage) {
            textMargin = (width - imageHeight - caption.contentWidth) * 0.5
            imageMargin = textMargin + caption.contentWidth
        } else {
            textMargin = 0
            imageMargin = (width - imageHeight) * 0.5
        }
    }

    function openSetupMenu() {
        var menu = setupMenuComponent.createObject(button.parent, {
            model: typeof setupMenuData !== "undefined" ? setupMenuData : [],
            title: "Setup",
            command: "system",
            z: 25
        })
        if (menu)
            menu.popup()
    }

    onCheckedChanged: showState()
    onIsPartialStateActiveChanged: showState()
    onOnImageChanged: showState()
    onOffImageChanged: showState()
    onPartialImageChanged: showState()
    onOnTextChanged: shownText = checked ? onText : offText
    onOffTextChanged: shownText = checked ? onText : offText
    onHeightChanged: {
        textSize = height * 0.5625
        setMargin()
    }
    onWidthChanged: setMargin()
    onHasTextChanged: setMargin()
    onHasImageChanged: setMargin()
    onShownTextChanged: setMargin()
    onShownImageChanged: setMargin()

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        color: "transparent"
        radius: button.height * 0.125
        border.width: intrf.pixelScale
        border.color: button.hasBorder ? intrf.linkInActive : "transparent"
        enabled: !intrf.editModeEnable

        Image {
            id: picture
            objectName: "picture"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: button.imageMargin
            height: button.height * button.imageSize * (button.hasBorder ? 0.8 : 1.0)
            width: height
            fillMode: Image.PreserveAspectFit
            visible: button.hasImage
            source: button.hasImage && button.isLocalSource(button.shownImage) ? button.shownImage : ""
            onHeightChanged: button.setMargin()
        }

        MouseArea {
            id: pressArea
            objectName: "pressArea"
            anchors.fill: parent
            propagateComposedEvents: false
            preventStealing: true
            onPressed: {
                if (button.isSetupButton)
                    button.openSetupMenu()
                else
                    buttonWidget.outputPressed()
            }
            onReleased: buttonWidget.outputReleased()
        }
    }

    Text {
        id: caption
        objectName: "caption"
        anchors.fill: parent
        anchors.leftMargin: button.hasImage ? button.textMargin : 0
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: button.hasImage ? Text.AlignLeft : Text.AlignHCenter
        textFormat: Text.PlainText
        text: button.shownText
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, button.textSize)
        color: button.checked ? intrf.accentColor : intrf.textColor
        visible: button.hasText
    }

    Component {
        id: setupMenuComponent
        QmlPopupMenu {}
    }

    WButton {
        id: buttonWidget
        objectName: "widget"
    }
}
