import QtQuick
import QtQuick.Shapes
import wlevelbuttons

// Level buttons: "+" above, "-" below, the title and the value between them.
// Each click, and each 200 ms step while a button is held, sends at once.
Item {
    id: sliderButton
    x: 0
    y: 0
    z: 1
    width: 80
    height: 160
    visible: false
    enabled: !intrf.editModeEnable

    property real minimumValue: 0
    property real maximumValue: 128
    property int value: 0
    property color knobColor: intrf.canvasColor
    property color plusButtonColor: "transparent"
    property color minusButtonColor: "transparent"
    property bool selEnable: false
    property bool hasBorder: false
    property bool isCircularEnabled: false
    property string valueText: "80%"
    property string text: "default text"
    readonly property color highlight: Qt.colorEqual(knobColor, intrf.canvasColor) ? intrf.accentColor : knobColor

    // One click: a step up (+1) or down (-1) within the range, sent even at an end.
    function clickStep(direction) {
        if (direction > 0 && value < maximumValue)
            value = value + 1
        else if (direction < 0 && value > minimumValue)
            value = value - 1
        wwidget.outputValue(value)
        highlightTimer.restart()
    }

    // One repeat step while held: an end stays where it is.
    function holdStep(direction) {
        if (direction > 0)
            value = value >= maximumValue ? maximumValue : value + 1
        else
            value = value <= minimumValue ? minimumValue : value - 1
        wwidget.outputValue(value)
    }

    WLevelButtons {
        id: wwidget
        objectName: "widget"
    }

    Timer {
        id: highlightTimer
        interval: 100
        onTriggered: {
            sliderButton.plusButtonColor = "transparent"
            sliderButton.minusButtonColor = "transparent"
        }
    }

    Timer {
        id: repeatTimer
        interval: 200
        property int direction: 0
        onTriggered: {
            var held = direction > 0 ? plusArea.pressed : minusArea.pressed
            if (!held)
                return
            restart()
            sliderButton.holdStep(direction)
        }
    }

    Rectangle {
        id: outline
        anchors.fill: parent
        color: "transparent"
        border.width: sliderButton.isCircularEnabled ? 2 : 1
        border.color: sliderButton.hasBorder ? intrf.borderColor : "transparent"
        radius: sliderButton.isCircularEnabled ? 0 : height * 0.125
    }

    // Triangle look.
    Shape {
        id: plusTriangle
        objectName: "plusTriangle"
        visible: !sliderButton.isCircularEnabled
        x: 7
        y: 7
        width: sliderButton.width - 14
        height: sliderButton.height / 3
        ShapePath {
            strokeWidth: 4
            strokeColor: sliderButton.highlight
            fillColor: sliderButton.plusButtonColor
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: plusTriangle.width / 2; startY: 0
            PathLine { x: plusTriangle.width; y: plusTriangle.height }
            PathLine { x: 0; y: plusTriangle.height }
            PathLine { x: plusTriangle.width / 2; y: 0 }
        }
        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: parent.height / 6
            text: "+"
            color: sliderButton.highlight
            font.pixelSize: Math.max(1, Math.min(parent.width, parent.height) / 2)
        }
    }

    Shape {
        id: minusTriangle
        objectName: "minusTriangle"
        visible: !sliderButton.isCircularEnabled
        x: 7
        y: sliderButton.height - 7 - height
        width: sliderButton.width - 14
        height: sliderButton.height / 3
        rotation: 180
        ShapePath {
            strokeWidth: 4
            strokeColor: sliderButton.highlight
            fillColor: sliderButton.minusButtonColor
            joinStyle: ShapePath.RoundJoin
            startX: minusTriangle.width / 2; startY: 0
            PathLine { x: minusTriangle.width; y: minusTriangle.height }
            PathLine { x: 0; y: minusTriangle.height }
            PathLine { x: minusTriangle.width / 2; y: 0 }
        }
        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: parent.height / 6
            rotation: 180
            text: "-"
            color: sliderButton.highlight
            font.pixelSize: Math.max(1, Math.min(parent.width, parent.height) / 2)
        }
    }

    // Circle look.
    Rectangle {
        id: plusCircle
        objectName: "plusCircle"
        visible: sliderButton.isCircularEnabled
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 5
        height: sliderButton.height / 3
        radius: height / 2
        border.width: 2
        border.color: sliderButton.highlight
        color: sliderButton.plusButtonColor
        Text {
            anchors.centerIn: parent
            text: "+"
            color: sliderButton.highlight
            font.pixelSize: Math.max(1, parent.height * 0.4)
        }
    }

    Rectangle {
        id: minusCircle
        objectName: "minusCircle"
        visible: sliderButton.isCircularEnabled
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 5
        height: sliderButton.height / 3
        radius: height / 2
        border.width: 2
        border.color: sliderButton.highlight
        color: sliderButton.minusButtonColor
        Text {
            anchors.centerIn: parent
            text: "-"
            color: sliderButton.highlight
            font.pixelSize: Math.max(1, parent.height * 0.4)
        }
    }

    Text {
        id: caption
        anchors.fill: parent
        anchors.leftMargin: sliderButton.width * 0.125
        anchors.rightMargin: sliderButton.width * 0.125
        anchors.topMargin: sliderButton.height / 3 + sliderButton.height * 0.052
        anchors.bottomMargin: sliderButton.height / 3 + sliderButton.height * 0.052
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: sliderButton.text + "\n" + sliderButton.valueText
        color: intrf.textColor
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, height * 0.4)
        fontSizeMode: Text.Fit
        minimumPixelSize: 1
    }

    MouseArea {
        id: plusArea
        objectName: "plusArea"
        x: 0
        y: 0
        width: sliderButton.width
        height: sliderButton.height / 3 + 7
        onClicked: {
            sliderButton.plusButtonColor = sliderButton.highlight
            sliderButton.clickStep(1)
        }
        onPressAndHold: {
            sliderButton.plusButtonColor = sliderButton.highlight
            repeatTimer.direction = 1
            repeatTimer.restart()
        }
        onReleased: {
            sliderButton.plusButtonColor = "transparent"
            repeatTimer.stop()
        }
    }

    MouseArea {
        id: minusArea
        objectName: "minusArea"
        x: 0
        y: sliderButton.height - height
        width: sliderButton.width
        height: sliderButton.height / 3 + 7
        onClicked: {
            sliderButton.minusButtonColor = sliderButton.highlight
            sliderButton.clickStep(-1)
        }
        onPressAndHold: {
            sliderButton.minusButtonColor = sliderButton.highlight
            repeatTimer.direction = -1
            repeatTimer.restart()
        }
        onReleased: {
            sliderButton.minusButtonColor = "transparent"
            repeatTimer.stop()
        }
    }
}
