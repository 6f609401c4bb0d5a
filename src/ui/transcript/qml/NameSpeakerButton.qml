import QtQuick
import Velto.Kit
import Velto.Transcript

// The "name this speaker" link of a stored transcript: it owns whether its popover is open. Its
// save is the owner's: answer saveRequested(name, form) with form.finishSave(failure).
NameSpeakerLink {
    id: root
    property bool naming: false
    readonly property alias popover: popover
    signal saveRequested(string name, var form)

    onActivated: root.naming = true
    onNamingChanged: root.naming ? popover.open() : popover.close()

    NamingPopover {
        id: popover
        palette: root.palette
        onClosed: root.naming = false
        onSaveRequested: name => root.saveRequested(name, popover.form)
        onCloseRequested: root.naming = false
    }
}
