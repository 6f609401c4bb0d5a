import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The files sent with a question, flush with the trailing edge: a report, a table, a picture, a
// removed file that still opens, and one the service no longer has (shown removed once asked).
Rectangle {
    id: root
    color: VeltoTheme.current.background
    // Drawn once the gone file shows as removed.
    readonly property bool ready: files.model.chips.length > 0 && files.model.isGoneId("gone-1")

    AskSample { id: sample; installs: true }

    AskTurnFiles {
        id: files
        x: 20
        y: 20
        width: root.width - 40
        session: sample.session
        offersUseAgain: true
        attachments: sample.turnAttachments()
    }
    Component.onCompleted: files.model.open("gone-1")
}
