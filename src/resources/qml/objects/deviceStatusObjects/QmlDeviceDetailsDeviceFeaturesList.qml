import QtQuick

// The status rows of one device, from its row model, framed by thin lines.
Column {
    id: list
    objectName: "deviceFeaturesList"
    property var rowModel: null
    readonly property color lineColor: "#1c000000"

    Repeater {
        id: rows
        model: list.rowModel
        delegate: Item {
            id: row
            objectName: "featureRow"
            // What tests and the row views read of the row model.
            readonly property string rowKind: displayType
            readonly property string rowName: displayName
            readonly property string rowValue: displayValue
            readonly property string rowError: errorDisplayValue
            readonly property string lampColor: indicatorColor
            width: list.width
            height: rowKind === "typeError" || rowKind === "typeWarning" ? 40 : 30

            Loader {
                anchors { fill: parent; topMargin: 1; leftMargin: 1; rightMargin: 1 }
                sourceComponent: row.rowKind === "typeError" ? errorRow
                                 : row.rowKind === "typeHeader" ? headerRow : textRow
            }
            Component {
                id: errorRow
                QmlDeviceFeaturesRowTypeErrorIndicator {
                    rowName: row.rowName
                    rowError: row.rowError
                    lampColor: row.lampColor
                }
            }
            Component {
                id: headerRow
                QmlDeviceFeaturesRowTypeHeader { rowName: row.rowName }
            }
            Component {
                id: textRow
                QmlDeviceFeaturesRowTypeTextIndicator {
                    kind: row.rowKind
                    rowName: row.rowName
                    rowValue: row.rowValue
                    rowError: row.rowError
                    lampColor: row.lampColor
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 1
                color: list.lineColor
            }
            Rectangle {
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                width: 1
                color: list.lineColor
            }
            Rectangle {
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                width: 1
                color: list.lineColor
            }
            Rectangle {
                visible: index === rows.count - 1
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: list.lineColor
            }
        }
    }
}
