import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The conversation view over the sample conversation in one of its phases; "sources" opens the
// first turn's sources popover on its list.
Rectangle {
    id: root
    property string phase: "answered"
    property bool opensSources: false
    // Then shows the first source's card.
    property bool opensCard: false
    readonly property bool ready: root.phase === "streaming" ? sample.session.partial.indexOf("launch") >= 0
                                : root.phase === "thinking" ? sample.session.hasPendingQuestion
                                : root.phase === "stopped" ? view.controller.showsPendingStopped
                                : root.phase === "failed" ? view.controller.showsFailure
                                : !root.opensSources || (view.showsEvidence && (!root.opensCard || view.controller.source.number === 1))
    color: VeltoTheme.current.background

    AskConversationSample { id: sample; phase: root.phase }

    AskConversationView {
        id: view
        anchors.fill: parent
        session: sample.session
    }
    function find(item, name) {
        if (item.objectName === name && item.visible) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.find(item.children[i], name)
            if (found) return found
        }
        return null
    }
    Timer {
        interval: 50
        running: root.opensSources
        onTriggered: {
            const button = root.find(view, "askSourcesButton")
            if (button) button.clicked()
            if (root.opensCard) view.controller.showSource(0)
        }
    }
}
