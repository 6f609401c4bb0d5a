import QtQuick
import Velto.Kit
import Velto.Live
import Velto.Transcript

// The in-person switch in both presentations: off and available, on, switching, unavailable
// for a local meeting, blocked by policy; the transition markers and the chip of stored meetings.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 560
    implicitHeight: 420

    component FakeWorkspace: QtObject {
        property QtObject recorder: QtObject {
            property bool isInPerson: false
            property bool isSwitchingInPerson: false
            property string inPersonProblem
            property int inPersonAvailability: 2
            property string inPersonBlockedMessage
        }
        function setInPerson(enabled) { recorder.isInPerson = enabled }
    }

    Column {
        x: 20; y: 16
        spacing: 10
        InPersonOptionRow { presentation: InPersonOptionRow.MeetingPage; workspace: FakeWorkspace {} }
        InPersonOptionRow { presentation: InPersonOptionRow.Compact; workspace: FakeWorkspace { Component.onCompleted: recorder.isInPerson = true } }
        InPersonOptionRow { presentation: InPersonOptionRow.Compact; workspace: FakeWorkspace { Component.onCompleted: recorder.isSwitchingInPerson = true } }
        InPersonOptionRow { presentation: InPersonOptionRow.MeetingPage; workspace: FakeWorkspace { Component.onCompleted: recorder.inPersonAvailability = 1 } }
        InPersonOptionRow {
            presentation: InPersonOptionRow.MeetingPage
            workspace: FakeWorkspace {
                Component.onCompleted: { recorder.inPersonAvailability = 0; recorder.inPersonBlockedMessage = "Your workspace doesn't allow in-person meetings." }
            }
        }
        InPersonTransitionRow { width: 320; change: ({ enabled: true, at: 65 }) }
        InPersonTransitionRow { width: 320; change: ({ enabled: false, at: 3599 }) }
        InPersonChip { }
    }
}
