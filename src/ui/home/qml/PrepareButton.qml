import QtQuick

// The control that prepares a recurring event's next meeting. It takes the event, its series and
// what to do on open; it draws nothing.
Item {
    property var event: null
    property string seriesUid
    property bool busy: false
    property string notice
    signal open()
    objectName: "prepareButton"
    implicitWidth: 0
    implicitHeight: 0
    Accessible.ignored: true
}
