import QtQuick
import Velto.Kit
import Velto.Ask

// One action of an answer, as its card: a draft for "email" and "slack_message", a document for
// "document", a meeting's notes for "meeting_notes" (exact kinds); nothing for any other kind.
Item {
    id: root
    property var action: ({})
    // None: the application's integrations model.
    property ActionCardPorts ports: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property ActionCardHost host: cardHost
    readonly property string kind: cardHost.kind
    readonly property Item card: loader.item
    objectName: "assistActionCard"
    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item && loader.item.visible ? loader.item.implicitHeight : 0

    ActionCardHost {
        id: cardHost
        action: root.action
        ports: root.ports
    }

    Loader {
        id: loader
        width: root.width
        sourceComponent: root.kind === "email" || root.kind === "slack_message" ? draft
                       : root.kind === "document" ? document
                       : root.kind === "meeting_notes" ? notes : null
    }
    Component { id: draft; DraftCardView { host: cardHost; palette: root.palette } }
    Component { id: document; DocumentCardView { host: cardHost; palette: root.palette } }
    Component { id: notes; MeetingNotesCardView { host: cardHost; palette: root.palette } }
}
