import QtQuick
import wdropsite

// A place on a template panel that takes one dropped control of its kind.
Rectangle {
    id: site
    x: 0
    y: 0
    z: 1
    width: 200
    height: 200
    visible: false
    radius: intrf.pixelScale * 4

    property bool enableDrop: true
    property bool enableProperties: false
    property real textScale: 1.0
    property string label: ""
    property bool selEnable: false

    border.width: 1
    border.color: enableDrop ? intrf.borderColor : "transparent"
    gradient: Gradient {
        GradientStop { position: 0.0; color: site.enableDrop ? intrf.fieldColor : "transparent" }
        GradientStop { position: 1.0; color: site.enableDrop ? intrf.canvasColor : "transparent" }
    }

    // The title is escaped by the widget before it reaches here.
    Text {
        id: caption
        objectName: "caption"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.StyledText
        text: site.label
        font.family: "Helvetica"
        font.pixelSize: Math.max(1, intrf.textSize * site.textScale)
        color: intrf.textColor
        visible: site.enableDrop
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["application/dropsite"]
        onEntered: function(drag) { drag.accept() }
        onDropped: function(drop) {
            intrf.dropSite(drop.text, drop.getDataAsString("application/dropsite"), siteWidget)
            drop.accept()
        }
    }

    WDropSite {
        id: siteWidget
        objectName: "widget"
    }
}
