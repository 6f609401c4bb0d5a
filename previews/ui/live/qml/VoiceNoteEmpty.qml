import QtQuick
import Velto.Live

// A voice note before its first words.
VoiceNotePreview { empty: true }
