import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// One pushed route: its back header (none above the live meeting) and its page, or the
// unavailable view for a meeting that is not there.
Rectangle {
    id: root
    required property var route
    required property int index
    required property ShellController controller
    property VeltoPalette colors: VeltoTheme.current
    readonly property string routeKey: route.key
    readonly property bool active: StackView.status === StackView.Active
    readonly property int revision: controller.revision
    readonly property bool available: {
        void root.revision
        if (route.kind === "meeting") return controller.meetingAvailable(route.meetingId)
        if (route.kind === "workspaceMeeting") return controller.workspaceMeetingAvailable(route.id)
        return true
    }
    readonly property string destination: { void root.revision; return controller.destinationAt(root.index) }

    readonly property string pageName: ({ folder: "FolderPage", meeting: "MeetingDetailView",
                                          workspaceMeeting: "WorkspaceMeetingDetailView",
                                          liveMeeting: "LiveMeetingPage" })[route.kind]
    readonly property string moduleUrl: controller.pageUrl(pageName)

    objectName: "routedPage." + route.kind
    color: colors.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ShellBackHeader {
            Layout.fillWidth: true
            visible: root.route.kind !== "liveMeeting"
            destination: root.destination
            contentWidth: 900
            escapeEnabled: root.active && root.route.kind !== "liveMeeting"
            colors: root.colors
            onTriggered: root.controller.router.goBack()
        }
        Loader {
            id: page
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: !root.available ? unavailable : (root.moduleUrl.length > 0 ? fromModule : standIn)
        }
    }

    Component {
        id: standIn
        ShellStandInPage {
            colors: root.colors
            name: root.pageName
            detail: {
                void root.revision
                if (root.route.kind === "folder") return root.controller.folderName(root.route.id)
                if (root.route.kind === "meeting") {
                    const focus = root.controller.pageFocusKind(root.route)
                    return root.controller.meetingTitle(root.route.meetingId) + (focus.length > 0 ? " · " + focus : "")
                }
                return ""
            }
        }
    }
    Component {
        id: fromModule
        // A page that takes its route (the meeting page) is given it.
        Loader {
            source: root.moduleUrl
            onLoaded: if ("route" in item) item.route = root.route
        }
    }
    Component {
        id: unavailable
        PhUnavailableView {
            objectName: "meetingUnavailable"
            palette: root.colors
            icon: "calendar.badge.exclamationmark"
            title: ShellStrings.text("mac.shell.meeting_unavailable")
        }
    }
}
