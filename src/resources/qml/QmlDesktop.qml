import QtQuick
import QtQuick.Controls
import "objects"

// The desktop canvas: a top row, the control area and a bottom row.
Canvas {
    id: desktop
    objectName: "qmlDesktop"

    property string topRow: intrf.topRow
    property string bottomRow: intrf.bottomRow
    property bool topLoad: false
    property bool botLoad: false
    property var topObject: null
    property var botObject: null

    // Rows are named by panel files; only QML compiled into the application
    // may be loaded, never a file or network URL.
    readonly property var compiledRowPattern: /^qrc:\/qml\/[A-Za-z0-9_\/]+\.qml$/

    function isCompiledRow(path) {
        return typeof path === "string" && compiledRowPattern.test(path)
    }

    function loadComponent(path, owner) {
        if (path === "?")
            return null
        if (!isCompiledRow(path)) {
            console.warn("Refusing to load a row that is not part of the application: " + path)
            return null
        }
        var component = Qt.createComponent(path)
        if (component.status === Component.Ready) {
            var object = component.createObject(owner)
            if (object)
                return object
        }
        console.log("Error creating component at: " + path + " " + component.errorString())
        return null
    }

    function loadTopRow() {
        if (topObject) {
            topObject.destroy()
            topObject = null
        }
        topObject = loadComponent(topRow, topSlot)
        topLoad = topObject !== null
    }

    function loadBottomRow() {
        if (botObject) {
            botObject.destroy()
            botObject = null
        }
        botObject = loadComponent(bottomRow, bottomSlot)
        botLoad = botObject !== null
        if (topRow === "qrc:/qml/objects/QmlMinToolBarObject.qml" || bottomRow === "?")
            loadTopRow()
    }

    function reloadCanvas() {
        loadTopRow()
        loadBottomRow()
    }

    // Follows the interface's rows again; a plain assignment would end the
    // binding, and a later canvas setup would reload the rows it had before.
    function resetCanvas() {
        topRow = Qt.binding(function() { return intrf.topRow })
        bottomRow = Qt.binding(function() { return intrf.bottomRow })
    }

    function requestResize() {
        if (width > 0 && height > 0)
            intrf.canvasResize()
    }

    onWidthChanged: requestResize()
    onHeightChanged: requestResize()
    Component.onCompleted: intrf.setObject("QmlCanvas", desktop)

    Item {
        id: topSlot
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: desktop.topObject ? desktop.height * desktop.topObject.ratio : 0
        Component.onCompleted: desktop.loadTopRow()
    }

    Item {
        id: controlSlot
        anchors { left: parent.left; right: parent.right; top: topSlot.bottom; bottom: bottomSlot.top }
        Item {
            anchors.fill: parent
            z: -1
            QmlControlObject {
                id: controlArea
            }
        }
    }

    Item {
        id: bottomSlot
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: desktop.botObject ? desktop.height * desktop.botObject.ratio : 0
        Component.onCompleted: desktop.loadBottomRow()
    }

    // Receive mode belongs to the mobile runtime; the desktop only closes it.
    Dialog {
        id: receiveDialog
        title: qsTr("Receive Control Panel")
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Cancel
        onRejected: intrf.receiveDialogCanceled()
    }

    Connections {
        target: intrf
        function onShowReceiveDialog() {}
        function onCloseReceiveDialog() { receiveDialog.close() }
    }
}
