import QtQuick
import wslider

// A fader: a knob on a groove. Its position is a whole number of steps;
// only moves the user drags are handed to the widget for sending.
Item {
    id: slider
    x: 0
    y: 0
    z: 1
    width: 25
    height: 320
    visible: false
    enabled: !intrf.editModeEnable

    // The widget lays a horizontal fader out wide; the item itself never turns.
    property real rotation: 0
    property real rWidth: rotation === 0 ? width : height
    property real rHeight: rotation === 0 ? height : width
    property real minimumValue: 0
    property real maximumValue: 128
    property int value: 0
    property real knobSize: rWidth
    property color knobColor: intrf.canvasColor
    // Positions per pixel of travel.
    property real positionScale: 1
    property bool invert: true
    property bool bipolar: false
    property bool selEnable: false
    property real oldXPos: 0
    property real oldYPos: 0
    // A new size or range puts the knob in place; only a new value glides.
    property bool glide: true
    readonly property real travel: Math.max(0, rHeight - knobSize)

    // Taken afresh: a size's handler may run before the travel binding has
    // followed the new size, and would place the knob for the old one.
    function currentTravel() {
        return Math.max(0, rHeight - knobSize)
    }

    function setScale() {
        var t = currentTravel()
        positionScale = t > 0 ? (maximumValue - minimumValue) / t : 0
    }

    function setValue(p) {
        if (invert)
            p = currentTravel() - p
        value = Math.round(positionScale * p + minimumValue)
    }

    function setPosition() {
        var t = currentTravel()
        var p = positionScale > 0 ? (value - minimumValue) / positionScale : 0
        if (invert)
            p = t - p
        p = Math.max(0, Math.min(t, p))
        oldXPos = knob.x
        oldYPos = knob.y
        if (rotation === 0) {
            knob.x = 0
            knob.y = p
        } else {
            knob.x = p
            knob.y = 0
        }
    }

    function updateValue() {
        setScale()
        glide = false
        setPosition()
        glide = true
    }

    onKnobSizeChanged: updateValue()
    onMinimumValueChanged: updateValue()
    onMaximumValueChanged: updateValue()
    onRHeightChanged: updateValue()
    onRotationChanged: updateValue()

    onValueChanged: {
        if (mouse.dragMode === 1) {
            wwidget.setIsSendNeeded(true)
            wwidget.outputValue(value)
        } else {
            wwidget.setIsSendNeeded(false)
            setPosition()
        }
    }

    WSlider {
        id: wwidget
        objectName: "widget"
    }

    Rectangle {
        id: body
        anchors.fill: parent
        color: "transparent"

        Rectangle {
            id: groove
            x: slider.rotation === 0 ? (slider.width - width) / 2 : slider.knobSize / 2
            y: slider.rotation === 0 ? slider.knobSize / 2 : (slider.height - height) / 2
            width: slider.rotation === 0 ? slider.rWidth * 0.25 : slider.travel
            height: slider.rotation === 0 ? slider.travel : slider.rWidth * 0.25
            color: wwidget.isToneEqControl ? intrf.accentColor : intrf.grooveColor1
            border.width: 1
            border.color: intrf.borderColor

            // The part on the minimum's side of the knob.
            Rectangle {
                readonly property real knobCentre: slider.rotation === 0 ? knob.y : knob.x
                color: intrf.accentColor
                x: slider.rotation === 0 ? 1 : (slider.invert ? 1 : knobCentre)
                y: slider.rotation === 0 ? (slider.invert ? knobCentre : 1) : 1
                width: slider.rotation === 0 ? parent.width - 2
                                             : (slider.invert ? knobCentre : parent.width - knobCentre - 1)
                height: slider.rotation === 0 ? (slider.invert ? parent.height - knobCentre - 1 : knobCentre)
                                              : parent.height - 2
            }
        }

        Rectangle {
            id: knob
            objectName: "knob"
            width: slider.knobSize
            height: slider.knobSize
            radius: slider.knobSize / 2
            color: slider.knobColor
            border.width: 4
            border.color: intrf.accentColor

            Behavior on x { enabled: slider.glide; NumberAnimation { from: slider.oldXPos; duration: 50 } }
            Behavior on y { enabled: slider.glide; NumberAnimation { from: slider.oldYPos; duration: 50 } }
        }
    }

    MouseArea {
        id: mouse
        anchors.centerIn: parent
        width: slider.rotation === 0 ? slider.rWidth * 1.75 : slider.rHeight + sensing.height - slider.knobSize
        height: slider.rotation === 0 ? slider.rHeight + sensing.height - slider.knobSize : slider.rWidth * 1.75

        property int dragMode: 0
        property real offset: 0
        property real pointer: 0

        function along(point) {
            return slider.rotation === 0 ? point.y : point.x
        }

        function updateKnob() {
            if (dragMode !== 1)
                return
            var p = Math.max(0, Math.min(slider.travel, pointer - offset))
            slider.oldXPos = knob.x
            slider.oldYPos = knob.y
            if (slider.rotation === 0)
                knob.y = p
            else
                knob.x = p
            slider.setValue(p)
        }

        onPressed: function(event) {
            wwidget.setIsSendNeeded(true)
            var inSensing = mapToItem(sensing, event.x, event.y)
            if (sensing.contains(inSensing)) {
                var inBody = mapToItem(body, event.x, event.y)
                offset = along(inBody) - (slider.rotation === 0 ? knob.y : knob.x)
                pointer = along(inBody)
                dragMode = 1
            }
        }
        onPositionChanged: function(event) {
            wwidget.setIsSendNeeded(true)
            pointer = along(mapToItem(body, event.x, event.y))
            updateKnob()
        }
        onReleased: function(event) {
            wwidget.setIsSendNeeded(true)
            pointer = along(mapToItem(body, event.x, event.y))
            updateKnob()
            dragMode = 0
        }
    }

    // Where a press takes hold of the knob.
    Item {
        id: sensing
        width: slider.rotation === 0 ? slider.knobSize * 1.75 : slider.knobSize * 2.5
        height: slider.rotation === 0 ? slider.knobSize * 2.5 : slider.knobSize * 1.75
        x: knob.x + (knob.width - width) / 2
        y: knob.y + (knob.height - height) / 2
    }
}
