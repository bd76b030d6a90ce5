import QtQuick

// A label of a panel. Its text comes from files and devices, so it is shown
// as plain text; bold, italic and underline are faces of the font. A bare
// Text: a panel holds thousands of labels and none needs a control's style.
// The widget object sets the colour and the font from the values below and
// the interface's, and keeps them following (no bindings: they would cost
// more than the label). The factory makes the widget object under this item.
Text {
    id: label
    width: 75
    height: 20
    visible: false
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    font.family: "Helvetica"

    property real textScale: 1.0
    property color textColor
    property bool enableEdit
    property bool selEnable: true
    property bool autoSize
    // The interface's text size times the scale until the label is sized;
    // then half the height, times the scale unless it sizes itself.
    property real textSize
    property bool sliderLabel
    property bool faceBold
    property bool faceItalic
    property bool faceUnderline
}
