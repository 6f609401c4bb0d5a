import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Live
import Velto.Ask.Previews

// The panel's Ask surface with its section over a sample live meeting: the tools' client and
// model menu from the Ask sample, the meeting and its dock store from the section's sample.
PanelCapsuleStage {
    id: stage
    property bool conversation: false
    property bool screenOmitted: false
    property string draft: ""
    readonly property alias sample: sample
    surface: 0

    AskSample { id: askSample; installs: true }
    AskLiveSectionSample { id: sample; conversation: stage.conversation }
    ask: PanelFakeAsk { content: 2 }
    askSection: Component {
        AskVeltoSection {
            id: section
            recorder: sample.meeting
            store: sample.store
            focusOnAppear: false
            Component.onCompleted: Qt.callLater(() => {
                if (stage.draft !== "") section.model.draft = stage.draft
                if (stage.screenOmitted) sample.omitScreen(section.model)
            })
        }
    }
}
