import QtQuick
import Velto.Kit

// Expands the live transcript over the page, or collapses it back beside the notes.
VeltoSecondaryButton {
    id: root
    property bool expanded: false
    signal action()
    readonly property string title: VeltoStrings.text(root.expanded ? "mac.meeting.workspace.show_notes"
                                                                     : "mac.meeting.workspace.expand_transcript")
    systemImage: root.expanded ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
    iconSize: 18
    size: VeltoButtons.Compact
    minWidth: 44
    color: root.palette.ink
    Accessible.name: root.title
    Accessible.description: VeltoStrings.text(root.expanded ? "mac.meeting.workspace.show_notes_hint"
                                                            : "mac.meeting.workspace.expand_transcript_hint")
    onClicked: root.action()

    VeltoIconTooltip {
        title: root.title
        below: false
        xOffset: -46
    }
}
