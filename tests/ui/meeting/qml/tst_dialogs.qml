import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Testing
import Velto.Meeting.Previews

Item {
    id: stage
    width: 700
    height: 500

    MeetingSamples { id: samples }
    Component {
        id: renameComponent
        RenameMeetingAlert { anchors.fill: parent }
    }
    Component {
        id: deleteComponent
        DeleteMeetingDialog { anchors.fill: parent }
    }
    Component {
        id: hitTargetComponent
        TextButtonHitTarget {
            VeltoButton { objectName: "undo"; kind: VeltoButtons.Link; text: "Undo" }
        }
    }
    Component {
        id: cardComponent
        MeetingCard { width: 420; title: "Planning"; detail: "We agreed on the plan"; time: "Today at 9:15"; duration: "45 min"; people: ["A"] }
    }

    TestCase {
        name: "MeetingDialogs"
        when: windowShown

        function test_renameAlertOpensFilled() {
            const alert = createTemporaryObject(renameComponent, stage)
            alert.model.title = "Weekly sync"
            alert.model.isPresented = true
            const dialog = findChild(alert, "renameAlert")
            tryVerify(() => dialog.opened)
            compare(findChild(alert, "renameField").text, "Weekly sync")
            mouseClick(findChild(alert, "renameCancel"))
            tryVerify(() => !alert.model.isPresented)
            compare(alert.model.title, "Weekly sync")
            VeltoTest.verifyAccessible(dialog.contentItem)
        }

        function test_renameWithoutMeetingDoesNothing() {
            const alert = createTemporaryObject(renameComponent, stage)
            alert.model.title = "Weekly sync"
            alert.model.isPresented = true
            tryVerify(() => findChild(alert, "renameAlert").opened)
            mouseClick(findChild(alert, "renameConfirm"))
            tryVerify(() => !alert.model.isPresented)
            verify(!alert.model.hasFailure)
        }

        function test_deleteDialogShowsTheMessage() {
            const dialog = createTemporaryObject(deleteComponent, stage, { model: samples.deleteDialog(false, false, 0, false) })
            dialog.isPresented = true
            const confirmation = findChild(dialog, "deleteConfirmation")
            tryVerify(() => confirmation.opened)
            compare(findChild(dialog, "deleteMessage").text,
                    VeltoStrings.text("mac.meeting.delete.local") + " " + VeltoStrings.text("mac.meeting.delete.cannot_undo"))
            compare(confirmation.title, AppStrings.meetingDeleteTitle("Quarterly planning"))
            mouseClick(findChild(dialog, "cancelDeleteButton"))
            tryVerify(() => !dialog.isPresented)
        }

        function test_textButtonHitTarget() {
            const target = createTemporaryObject(hitTargetComponent, stage)
            const button = findChild(target, "undo")
            verify(button.implicitHeight < 44)
            compare(target.implicitHeight, 44)
            compare(target.implicitWidth, button.implicitWidth + 24)
            compare(findChild(target, "linkPointer").cursorShape, Qt.PointingHandCursor)
        }

        function test_meetingCard() {
            const card = createTemporaryObject(cardComponent, stage)
            compare(findChild(card, "cardTitle").text, "Planning")
            compare(findChild(card, "cardTime").text, "Today at 9:15 · 45 min")
            card.processing = true
            compare(findChild(card, "cardTime").text, "Today at 9:15 · " + VeltoStrings.text("mac.home.timeline.row.processing"))
            VeltoTest.verifyAccessible(card)
        }
    }
}
