import QtQuick
import Velto.Kit
import Velto.Live

// The card of the panel's open surface: Ask (padded 6), the live transcript or the note (padded
// 14), on the surface colour in a rounded rectangle of 12 with a hairline and a shadow.
Item {
    id: root
    objectName: "surfaceCard"
    // Set by the root view's slot: the open surface (LivePanelLayout.Surface) and whether it has
    // the keyboard focus.
    property int surface: -1
    property bool focused: false
    property var workspace: null   // MeetingWorkspaceModel
    property var ask: null   // AskSurfaceModel
    // The Ask section of the Ask surface (placed by the Ask views), a placeholder until then.
    property Component askSection: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property real padding: root.surface === 0 ? 6 : 14
    // Clicked into the note editor.
    signal noteFocused()

    height: content.implicitHeight + 2 * root.padding

    // Black at 16 %, 8.4 soft (a Gaussian of deviation 4.2), 5 down.
    VeltoShadow {
        anchors.fill: parent
        cornerRadius: 12
        blurRadius: 8.4
        offsetY: 5
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        radius: 12
        color: root.palette.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.palette.hairline
    }

    Loader {
        id: content
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        sourceComponent: root.surface === 0 ? askContent : root.surface === 1 ? transcriptContent
                         : root.surface === 2 ? noteContent : null
    }

    Component {
        id: askContent
        LivePanelAskSurface {
            model: root.ask
            section: root.askSection
            palette: root.palette
        }
    }
    Component {
        id: transcriptContent
        LivePanelTranscriptSurface {
            workspace: root.workspace
            ask: root.ask
            palette: root.palette
        }
    }
    Component {
        id: noteContent
        LivePanelNoteSurface {
            workspace: root.workspace
            focused: root.focused
            palette: root.palette
            onEditorClicked: root.noteFocused()
        }
    }
}
