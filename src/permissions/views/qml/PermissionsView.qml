import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn
import Velto.Permissions

// The permission review a new user goes through before the main window: the four permissions as
// cards, the first required one not granted leading, and Continue, which is always accepted. The
// centre's one-second poll runs while the screen shows.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    // Set by the host; otherwise the process's centre.
    property QtObject center: PermissionsEnvironment.center
    readonly property alias model: review
    signal continued()

    objectName: "permissionsView"
    implicitWidth: 680
    implicitHeight: 580
    Accessible.name: VeltoStrings.text("mac.permissions.title")

    PermissionReviewModel {
        id: review
        center: root.center
        palette: root.palette
    }
    Component.onCompleted: review.startPolling()
    Component.onDestruction: review.stopPolling()

    Rectangle { anchors.fill: parent; color: root.palette.backdrop }
    AuthFlowingInk {
        objectName: "permissionsInk"
        anchors.fill: parent
        palette: root.palette
        pattern: AuthFlowingInk.PermissionWaves
        opacity: 0.24
        enabled: false
    }

    Flickable {
        id: scroller
        objectName: "permissionsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, reviewCard.height + 64)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { Accessible.name: VeltoStrings.text("mac.permissions.title") }

        Item {
            width: scroller.width
            height: scroller.contentHeight

            Rectangle {
                // The review card's soft shadow.
                anchors.fill: reviewCard
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: reviewCard.radius + 2
                color: Qt.rgba(root.palette.ink.r, root.palette.ink.g, root.palette.ink.b, 0.045)
            }
            Rectangle {
                id: reviewCard
                objectName: "reviewCard"
                width: Math.min(760, parent.width - 48)
                height: column.implicitHeight + 56
                anchors.centerIn: parent
                radius: 22
                color: review.reviewCardFill
                border.width: 1
                border.color: root.palette.hairline

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: 28
                    spacing: 14

                    Text {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 6
                        text: VeltoStrings.text("mac.permissions.title")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: VeltoType.relative(28, VeltoType.Semibold, "title2")
                        color: root.palette.ink
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        // A fixed count, so the cards outlive a change of state and animate it.
                        model: 4
                        PermissionSectionCard {
                            Layout.fillWidth: true
                            card: review.cards[index]
                            palette: root.palette
                            onRequested: review.request(index)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Item { Layout.fillWidth: true }
                        VeltoButton {
                            objectName: "permissionsContinue"
                            kind: review.continueProminent ? VeltoButtons.Primary : VeltoButtons.Secondary
                            color: review.continueProminent ? undefined : root.palette.inkSecondary
                            opacity: review.continueOpacity
                            minWidth: 114
                            size: VeltoButtons.Regular
                            text: VeltoStrings.text("common.continue")
                            onClicked: root.continued()
                        }
                    }
                }
            }
        }
    }
}
