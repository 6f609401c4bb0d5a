import QtQuick

// The row that files an event's series into a folder: the folder views' own, given the event,
// where the application carries them; it takes no room otherwise.
Item {
    id: root
    property var event: null
    property bool expanded: false
    // The folder views' row (AgendaModel.folderRowUrl).
    property string url: ""
    objectName: "upcomingFolderRowSlot"
    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item && loader.item.form !== "none" ? loader.item.implicitHeight : 0
    // Takes no place in the popover's column while it shows nothing.
    visible: implicitHeight > 0
    Accessible.ignored: loader.item === null
    Loader {
        id: loader
        width: root.width
        active: root.url.length > 0
        source: root.url
        onLoaded: loader.item.expanded = root.expanded
    }
    Binding { target: loader.item; property: "event"; value: root.event; when: loader.item !== null }
}
