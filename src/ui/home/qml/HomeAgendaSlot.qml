import QtQuick

// Where the agenda card of upcoming events goes; it takes no room until the agenda views fill it.
Item {
    objectName: "agendaSlot"
    implicitHeight: 0
    visible: false
}
