import QtQuick
import wregion

// A polygon of a panel that takes the user to another panel when pressed
// outside edit mode.
QmlPolygon {
    id: region
    z: 0
    fieldColor: intrf.fieldColor
    borderColor: intrf.borderColor
    borderWidth: 4
    widget: regionWidget

    WRegion {
        id: regionWidget
        objectName: "widget"
    }
}
