import QtQuick
import QtQuick.Layouts
import QtCharts

// One device family on the overview: its name, how many were found, a
// doughnut of their states and the legend of it.
Rectangle {
    id: card
    objectName: "deviceTypeCard_" + familyName

    property string familyName
    property int baseSize: 48
    property bool filled: false
    property string countText: qsTr("- devices discovered")
    readonly property var proxy: deviceStatusListProxyModel
    readonly property var slices: familyName === "KVL40R" ? proxy.kvl40rSlices : proxy.qrmSlices
    signal clicked()

    height: column.height + 8
    border.color: "black"
    border.width: 2
    radius: 4

    function countNow() {
        return familyName === "KVL40R" ? proxy.getKVL40RCount() : proxy.getQRMCount()
    }

    function fillChart() {
        var list = familyName === "KVL40R" ? proxy.kvl40rSlices : proxy.qrmSlices
        var count = countNow()
        if (!list || count === "")
            return
        if (list.length > 0) {
            series.clear()
            for (var i = 0; i < list.length; ++i) {
                var slice = series.append(list[i].label + " - " + list[i].value, list[i].value)
                slice.color = list[i].color
                slice.borderColor = "white"
            }
        }
        countText = familyName === "KVL40R" ? count + qsTr(" arrays discovered")
                                            : count + qsTr(" amps discovered")
        filled = true
    }

    // The largest size at which the widest legend line still fits half the row.
    function computeBaseSize() {
        var available = chartRow.width / 2 - 24
        if (available <= 0)
            return
        var size = 1
        sample.font.pixelSize = size
        while (sample.implicitWidth < available && size < 100) {
            ++size
            sample.font.pixelSize = size
        }
        baseSize = size - 1
    }

    onWidthChanged: computeBaseSize()
    Component.onCompleted: {
        computeBaseSize()
        fillChart()
    }

    Connections {
        target: card.proxy
        function onSliceDataChanged() { card.fillChart() }
    }

    Text {
        id: sample
        visible: false
        text: "Device unreachable - 999"
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 4 }

        Rectangle {
            width: parent.width
            height: headerColumn.height + 8
            color: "#f7f7f7"
            Column {
                id: headerColumn
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "familyName"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: card.familyName
                    textFormat: Text.PlainText
                    font.bold: true
                    font.underline: true
                    font.pixelSize: card.baseSize > 20 ? card.baseSize + 4 : 22
                }
                Text {
                    objectName: "deviceTypeCount"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: card.countText
                    textFormat: Text.PlainText
                    font.pixelSize: card.baseSize > 20 ? card.baseSize : 16
                }
            }
        }

        RowLayout {
            id: chartRow
            width: parent.width
            spacing: 0

            ChartView {
                id: chart
                objectName: "deviceTypeChart"
                Layout.preferredWidth: chartRow.width / 2
                Layout.preferredHeight: chartRow.width / 2
                theme: ChartView.ChartThemeLight
                legend.visible: false
                antialiasing: true
                margins { left: 0; right: 0; top: 0; bottom: 0 }
                backgroundRoundness: 0

                PieSeries {
                    id: series
                    objectName: "deviceTypeSeries"
                    holeSize: 0.5
                    size: 1.0
                }
            }

            Column {
                objectName: "legend"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 10

                Text {
                    text: qsTr("LEGEND")
                    font.bold: true
                    font.underline: true
                    font.pixelSize: card.baseSize + 4
                }
                Repeater {
                    model: card.filled ? card.slices : []
                    delegate: Row {
                        spacing: 8
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: card.baseSize < 12 ? 10 : 20
                            height: width
                            color: modelData.color
                        }
                        Text {
                            objectName: "legendLine"
                            text: modelData.label + " - " + modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: card.baseSize
                        }
                    }
                }
            }
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: qsTr("Tap to view details      ")
            font.italic: true
            font.pixelSize: 8
            color: "#696666"
        }
    }

    // Over the chart, which takes the clicks on it: a tap anywhere opens the details.
    MouseArea {
        anchors.fill: parent
        z: 1
        onClicked: card.clicked()
    }
}
