import QtQuick
import Velto.Kit
import Velto.Transcript

// The naming link of a live transcript. All links of one transcript share one
// LiveVoiceNamingState, so at most one form is open: this one exactly while the state names this
// voice and passage. willOpen() runs before it opens; closing clears the state only while it still
// names this link. Its save never fails.
NameSpeakerLink {
    id: root
    property LiveVoiceNamingState naming
    property string voiceId
    property string passageId
    readonly property bool isNaming: root.naming !== null && root.naming.isOpen
        && root.naming.voiceId === root.voiceId && root.naming.passageId === root.passageId
    readonly property alias popover: popover
    signal willOpen()
    signal save(string voiceId, string name)

    function close() { if (root.naming) root.naming.closeIfNaming(root.voiceId, root.passageId) }

    onIsNamingChanged: root.isNaming ? popover.open() : popover.close()
    onActivated: {
        root.willOpen()
        if (root.naming) root.naming.open(root.voiceId, root.passageId)
    }

    NamingPopover {
        id: popover
        palette: root.palette
        onClosed: root.close()
        onSaveRequested: name => {
            root.save(root.voiceId, name)
            if (popover.form) popover.form.finishSave("")
        }
        onCloseRequested: root.close()
    }
}
