import QtQuick
import Velto.Kit
import Velto.Updates

// The update prompt with release notes.
UpdatePromptView {
    width: 420
    prompt: QtObject {
        property string version: "2.4.0"
        property string title: "Velto 2.4.0 is available"
        property string body: "Faster transcripts on long meetings, a clearer speaker menu, and fixes for Bluetooth headsets that dropped the microphone."
        function later() {}
        function install() {}
    }
}
