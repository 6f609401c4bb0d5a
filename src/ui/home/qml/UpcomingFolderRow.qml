import QtQuick

// Where the row that files an event's series into a folder goes; it takes no room until the
// folder views fill it.
Item {
    property var event: null
    property bool expanded: false
    objectName: "upcomingFolderRow"
    implicitWidth: 0
    implicitHeight: 0
    Accessible.ignored: true
}
