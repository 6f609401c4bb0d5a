import QtQuick
import QtQuick.Controls
import Velto.Kit

// The note under the meeting-mode cards while the organisation policy could not be checked: the
// text, and a try-again button that gives way to a small spinner while the retry runs.
Item {
    id: root
    property QtObject model
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool checking: !!root.model && root.model.checking

    objectName: "policyCheckFailedNote"
    width: parent ? parent.width : 400
    height: Math.max(note.height, retry.height)

    VeltoText {
        id: note
        objectName: "policyCheckFailedText"
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - retry.width - 8 - 12
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: VeltoStrings.text("mac.meeting.policy.could_not_check")
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoSecondaryButton {
        id: retry
        objectName: "policyCheckRetry"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.checking
        text: VeltoStrings.text("common.try_again")
        color: root.palette.ink
        minWidth: 44
        size: VeltoButtons.Regular
        palette: root.palette
        onClicked: if (root.model) root.model.retryPolicyCheck()
    }
    BusyIndicator {
        objectName: "policyCheckSpinner"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.checking
        running: visible
        width: 16
        height: 16
        Accessible.ignored: true
    }
}
