import QtQuick
import Velto.Kit
import Velto.Notes

// The prompts of a meeting without a note and the banner of an outdated note, each in its states.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 760
    height: 1100
    Column {
        x: 28
        y: 24
        width: root.width - 56
        spacing: 26
        NotesOutdatedBanner { width: parent.width }
        NotesOutdatedBanner { width: parent.width; isWriting: true }
        WriteNotePrompt { width: parent.width; canWrite: true }
        WriteNotePrompt { width: parent.width; canWrite: true; isWriting: true }
        WriteNotePrompt { width: parent.width; canWrite: true; failure: "The notes could not be written. Try again." }
        NotesOffPrompt { width: parent.width; canWrite: true; sendsTranscript: true }
        NotesOffPrompt { width: parent.width; canWrite: true; sendsTranscript: false }
        NotesOffPrompt { width: parent.width; canWrite: false }
    }
}
