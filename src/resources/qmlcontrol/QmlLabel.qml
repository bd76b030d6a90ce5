import QtQuick
import wlabel

// A label of a panel. Its text comes from files and devices, so it is shown
// as plain text; bold, italic and underline are faces of the font. A bare
// Text: a panel holds thousands of labels and none needs a control's style.
Text {
    id: label
    x: 0
    y: 0
    z: 0
    width: 75
    height: 20
    visible: false
    rotation: 0
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    color: textColor
    font.family: "Helvetica"
    font.pixelSize: Math.max(1, textSize)
    font.bold: faceBold
    font.italic: faceItalic
    font.underline: faceUnderline

    property real textScale: 1.0
    property color textColor: intrf.textColor
    property bool enableEdit: false
    property bool selEnable: true
    property bool autoSize: false
    property real textSize: intrf.textSize * textScale
    property bool sliderLabel: false
    property bool faceBold: false
    property bool faceItalic: false
    property bool faceUnderline: false

    // Once the item is sized, the text follows its height.
    function fitText() {
        label.textSize = label.autoSize ? label.height * 0.5 : label.height * 0.5 * label.textScale
    }

    onHeightChanged: fitText()
    onWidthChanged: fitText()
    onTextScaleChanged: fitText()
    onTextChanged: fitText()

    WLabel {
        id: wwidget
        objectName: "widget"
    }
}
