import QtQuick
import Velto.Kit
import Velto.Updates

// The update prompt without release notes: the fall-back text.
UpdatePromptView {
    width: 420
    prompt: QtObject {
        property string version: "2.4.0"
        property string title: "Velto 2.4.0 is available"
        property string body: VeltoStrings.text("mac.update.prompt.body")
        function later() {}
        function install() {}
    }
}
