import QtQuick

// The round lamp of a status row, in the colour name the row model gives.
Rectangle {
    objectName: "ledIndicator"
    property string lampColor: "black"
    width: 16
    height: 16
    radius: 8
    color: lampColor
}
