import QtQuick
import Velto.Kit
import Velto.Settings

// The accounts signed in on this computer: the current account with its in-use badge, each parked
// account with its sign-in-again (when its session ended) and sign-out buttons, the add row, and
// the sign-out-all row while any account is parked; a divider between rows. It asks the store to
// bring the parked accounts up to date each time it comes on screen.
SettingsGroup {
    id: root
    property OtherAccountsModel model
    anchor: "accounts"

    Component.onCompleted: if (root.model) root.model.shown()

    Column {
        width: parent ? parent.width : 480
        spacing: 12
        Repeater {
            model: root.model
            delegate: Column {
                id: entry
                required property int index
                required property string kind
                required property string name
                required property string email
                required property string initial
                required property bool needsSignIn
                required property string userId
                objectName: "accountsRow." + entry.index
                width: parent ? parent.width : 480
                spacing: 12

                SettingsDivider {
                    visible: entry.index > 0
                    palette: root.palette
                }

                Loader {
                    width: parent.width
                    sourceComponent: entry.kind === "add" ? addRow : entry.kind === "signOutAll" ? signOutAllRow : accountRow
                }

                // An account: the small avatar, the name over the e-mail, and the row's end.
                Component {
                    id: accountRow
                    Item {
                        objectName: entry.kind === "current" ? "currentAccountRow" : "parkedAccount." + entry.userId
                        width: entry.width
                        height: Math.max(38, accountTexts.height)
                        Rectangle {
                            id: smallAvatar
                            anchors.verticalCenter: parent.verticalCenter
                            width: 38
                            height: 38
                            radius: 19
                            color: root.palette.accentSoft
                            Accessible.ignored: true
                            VeltoText {
                                anchors.centerIn: parent
                                text: entry.initial
                                font: VeltoType.fixed(14, VeltoType.Semibold)
                                color: root.palette.selection
                                palette: root.palette
                                Accessible.ignored: true
                            }
                        }
                        Column {
                            id: accountTexts
                            anchors.verticalCenter: parent.verticalCenter
                            x: smallAvatar.width + 14
                            width: parent.width - x - accountEnd.width - 16
                            spacing: 3
                            VeltoText {
                                objectName: "accountName"
                                width: parent.width
                                text: entry.name
                                font: VeltoType.style("body", VeltoType.Medium)
                                palette: root.palette
                            }
                            VeltoText {
                                objectName: "accountEmail"
                                visible: entry.email.length > 0
                                width: parent.width
                                text: entry.email
                                font: VeltoType.fixed(13, VeltoType.Regular)
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                        Row {
                            id: accountEnd
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Rectangle {
                                objectName: "inUseBadge"
                                visible: entry.kind === "current"
                                anchors.verticalCenter: parent.verticalCenter
                                width: badgeText.implicitWidth + 18
                                height: badgeText.implicitHeight + 6
                                radius: height / 2
                                color: root.palette.accentSoft
                                VeltoText {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: VeltoStrings.text("mac.settings.accounts.in_use")
                                    font: VeltoType.fixed(12, VeltoType.Semibold)
                                    color: root.palette.selection
                                    palette: root.palette
                                }
                            }
                            VeltoButton {
                                objectName: "signInAgainButton"
                                visible: entry.kind === "parked" && entry.needsSignIn
                                anchors.verticalCenter: parent.verticalCenter
                                text: VeltoStrings.text("mac.settings.accounts.sign_in_again")
                                kind: VeltoButtons.Secondary
                                size: VeltoButtons.Compact
                                minWidth: 44
                                isEnabled: root.model.signInAgainEnabled
                                palette: root.palette
                                onClicked: root.model.signInAgain(entry.userId)
                            }
                            VeltoButton {
                                objectName: "signOutOfButton"
                                visible: entry.kind === "parked"
                                anchors.verticalCenter: parent.verticalCenter
                                text: VeltoStrings.text("mac.settings.accounts.sign_out")
                                kind: VeltoButtons.Secondary
                                size: VeltoButtons.Compact
                                minWidth: 44
                                isEnabled: root.model.signOutEnabled
                                palette: root.palette
                                onClicked: root.model.signOutOf(entry.userId)
                            }
                        }
                    }
                }
                Component {
                    id: addRow
                    AccountActionRow {
                        objectName: "addAccountRow"
                        width: entry.width
                        systemName: "person.crop.circle"
                        title: VeltoStrings.text("mac.settings.accounts.add")
                        detail: VeltoStrings.text("mac.settings.accounts.add_detail")
                        buttonName: "addAccountButton"
                        buttonText: VeltoStrings.text("mac.settings.accounts.add")
                        buttonEnabled: root.model.addEnabled
                        palette: root.palette
                        onTriggered: root.model.add()
                    }
                }
                Component {
                    id: signOutAllRow
                    Item {
                        objectName: "signOutAllRow"
                        width: entry.width
                        height: signOutAll.height
                        VeltoButton {
                            id: signOutAll
                            objectName: "signOutAllButton"
                            anchors.right: parent.right
                            text: root.model.signOutAllText
                            kind: VeltoButtons.Secondary
                            size: VeltoButtons.Compact
                            minWidth: 44
                            isEnabled: root.model.signOutAllEnabled
                            palette: root.palette
                            onClicked: root.model.signOutAll()
                        }
                    }
                }
            }
        }
    }
}
