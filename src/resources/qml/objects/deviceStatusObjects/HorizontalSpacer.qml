import QtQuick
import QtQuick.Layouts

// Takes the free width of a row layout.
Item {
    Layout.fillWidth: true
    implicitHeight: 0
}
