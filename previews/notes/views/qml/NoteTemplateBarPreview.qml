import QtQuick
import Velto.Kit
import Velto.Notes

// The template bar in its forms: a menu with the note's template, a menu without one, a menu while
// the note is rewritten, the name alone, a deleted template, and the label alone.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 720
    height: 420
    readonly property var standup: ({ id: "tpl_standup", name: "Standup", icon: "🗓", color: "teal", slug: "", deleted: false })
    Column {
        x: 24
        y: 24
        width: root.width - 48
        spacing: 22
        NoteTemplateBar { width: parent.width; canChange: true; noteTemplate: root.standup }
        NoteTemplateBar { width: parent.width; canChange: true; noteTemplate: null }
        NoteTemplateBar { width: parent.width; canChange: true; isWriting: true; noteTemplate: root.standup }
        NoteTemplateBar { width: parent.width; canChange: false; noteTemplate: root.standup }
        NoteTemplateBar {
            width: parent.width
            canChange: false
            noteTemplate: ({ id: "gone", name: "Weekly sync", icon: "🔄", color: "violet", slug: "", deleted: true })
        }
        NoteTemplateBar { width: parent.width; canChange: false; noteTemplate: null; isWriting: true }
    }
}
