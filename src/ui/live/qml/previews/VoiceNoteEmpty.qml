import QtQuick

// A voice note before its first words.
VoiceNotePreview { empty: true }
