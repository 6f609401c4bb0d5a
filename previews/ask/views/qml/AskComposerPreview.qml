import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The composer's lower half: files uploading, ready and failed with the failure line, the model
// picker and dictation; below it a conversation that is asking (the stop face); and the live
// panel's form with the attach menu button.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    // Drawn once the uploads that finish have finished and the menu is in.
    readonly property bool ready: first.model.files.length === 4 && first.model.files[1].state === "ready"
                                  && first.model.files[2].state === "ready" && sample.session.modelId !== ""

    AskSample { id: sample; installs: true }
    AskSample { id: asking }

    Column {
        x: 20
        y: 16
        width: root.width - 40
        spacing: 14
        Rectangle {
            width: parent.width
            height: first.implicitHeight + 20
            radius: 12
            color: VeltoTheme.current.surface
            border.color: VeltoTheme.current.hairline
            AskComposerTools {
                id: first
                x: 10
                y: 10
                width: parent.width - 20
                session: sample.session
                showsDictation: true
            }
        }
        Rectangle {
            width: parent.width
            height: second.implicitHeight + 20
            radius: 12
            color: VeltoTheme.current.surface
            border.color: VeltoTheme.current.hairline
            AskComposerTools {
                id: second
                x: 10
                y: 10
                width: parent.width - 20
                session: asking.session
                showsDictation: true
            }
        }
        Rectangle {
            width: parent.width
            height: third.implicitHeight + 20
            radius: 12
            color: VeltoTheme.current.surface
            border.color: VeltoTheme.current.hairline
            AskComposerTools {
                id: third
                x: 10
                y: 10
                width: parent.width - 20
                session: sample.other
                screenContext: true
                preparing: true
            }
        }
    }
    Component.onCompleted: {
        sample.session.draft = "What did we decide about the budget?"
        sample.attach("slow-upload.pdf")
        sample.attach("Board minutes with a rather long name, final version.pdf")
        sample.attach("Budget.csv")
        sample.attachUnreadable("Scan.png")
        sample.loadModels()
        asking.session.draft = "Summarise the call"
        asking.ask()
        sample.other.draft = "Who spoke most?"
    }
}
