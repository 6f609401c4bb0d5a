import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Folders

// The sheet that creates a folder's join link or puts a new one in its place: the role, an
// optional expiry day (a month grid: tomorrow at the earliest) and an optional use limit. Return
// confirms while nothing is being sent; Escape cancels.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property FolderLinkSheetModel model
    property VeltoPalette palette: VeltoTheme.current
    objectName: "linkSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 440
    padding: 24
    modal: true
    focus: true
    visible: true
    closePolicy: Popup.CloseOnEscape
    onClosed: root.model.cancel()
    background: Rectangle { color: root.palette.background; radius: 12; border.color: root.palette.hairline }

    contentItem: ColumnLayout {
        id: content
        spacing: 14
        focus: true
        Keys.onReturnPressed: if (!root.model.working) root.model.submit()
        Keys.onEnterPressed: if (!root.model.working) root.model.submit()

        VeltoText {
            objectName: "linkSheetTitle"
            Layout.fillWidth: true
            text: root.model.title
            wrapMode: Text.Wrap
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        VeltoText {
            Layout.fillWidth: true
            text: root.model.message
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        RowLayout {
            spacing: 8
            VeltoText { text: VeltoStrings.text("mac.folders.people.access_role"); palette: root.palette }
            FolderRoleMenu {
                objectName: "linkRoleMenu"
                choices: root.model.roleChoices
                role: root.model.role
                label: VeltoStrings.text("mac.folders.people.access_role")
                palette: root.palette
                onChosen: (role) => root.model.role = role
            }
        }
        Switch {
            id: expiresSwitch
            objectName: "expiresSwitch"
            text: VeltoStrings.text("mac.folders.link.expires_toggle")
            checked: root.model.expires
            onToggled: root.model.expires = checked
            // Qt 6.4's stock control offers the bus this action and does nothing on it.
            Accessible.onPressAction: if (expiresSwitch.enabled) { expiresSwitch.toggle(); expiresSwitch.toggled() }
            Accessible.onToggleAction: if (expiresSwitch.enabled) { expiresSwitch.toggle(); expiresSwitch.toggled() }
            Accessible.name: text
            contentItem: VeltoText {
                leftPadding: parent.indicator.width + parent.spacing
                verticalAlignment: Text.AlignVCenter
                text: parent.text
                palette: root.palette
            }
        }
        ColumnLayout {
            objectName: "expiryPicker"
            visible: root.model.expires
            spacing: 4
            Accessible.role: Accessible.Grouping
            Accessible.name: VeltoStrings.text("mac.folders.link.expires_label")
            property int month: root.model.expiryMonth - 1
            property int year: root.model.expiryYear
            RowLayout {
                spacing: 8
                VeltoText {
                    text: VeltoStrings.text("mac.folders.link.expires_label") + "  " + root.model.expiryText
                    palette: root.palette
                }
                Item { Layout.fillWidth: true }
                VeltoQuietButton {
                    objectName: "previousMonth"
                    systemImage: "chevron.left"
                    Accessible.name: "‹"
                    palette: root.palette
                    onClicked: {
                        const p = parent.parent
                        if (p.month === 0) { p.month = 11; p.year -= 1 } else p.month -= 1
                    }
                }
                VeltoText {
                    text: Qt.locale().standaloneMonthName(parent.parent.month) + " " + parent.parent.year
                    palette: root.palette
                }
                VeltoQuietButton {
                    objectName: "nextMonth"
                    systemImage: "chevron.right"
                    Accessible.name: "›"
                    palette: root.palette
                    onClicked: {
                        const p = parent.parent
                        if (p.month === 11) { p.month = 0; p.year += 1 } else p.month += 1
                    }
                }
            }
            DayOfWeekRow {
                Layout.fillWidth: true
                locale: grid.locale
                delegate: VeltoText {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            MonthGrid {
                id: grid
                objectName: "expiryGrid"
                Layout.fillWidth: true
                month: parent.month
                year: parent.year
                Accessible.name: VeltoStrings.text("mac.folders.link.expires_label")
                delegate: Rectangle {
                    required property var model
                    readonly property bool allowed: root.model.isChoosable(model.year, model.month + 1, model.day)
                    readonly property bool chosen: root.model.expires && root.model.expiryDate
                                                   && root.model.isChosen(model.year, model.month + 1, model.day)
                    implicitWidth: 40
                    implicitHeight: 26
                    radius: 6
                    color: chosen ? root.palette.accent : "transparent"
                    opacity: model.month === grid.month ? 1 : 0.35
                    VeltoText {
                        anchors.centerIn: parent
                        text: model.day
                        color: parent.chosen ? root.palette.accentInk
                                             : (parent.allowed ? root.palette.ink : root.palette.inkTertiary)
                        palette: root.palette
                    }
                }
                onClicked: (date) => root.model.chooseDay(date.getFullYear(), date.getMonth() + 1, date.getDate())
            }
        }
        Switch {
            id: limitSwitch
            objectName: "limitSwitch"
            text: VeltoStrings.text("mac.folders.link.max_uses_toggle")
            checked: root.model.limits
            onToggled: root.model.limits = checked
            // Qt 6.4's stock control offers the bus this action and does nothing on it.
            Accessible.onPressAction: if (limitSwitch.enabled) { limitSwitch.toggle(); limitSwitch.toggled() }
            Accessible.onToggleAction: if (limitSwitch.enabled) { limitSwitch.toggle(); limitSwitch.toggled() }
            Accessible.name: text
            contentItem: VeltoText {
                leftPadding: parent.indicator.width + parent.spacing
                verticalAlignment: Text.AlignVCenter
                text: parent.text
                palette: root.palette
            }
        }
        RowLayout {
            visible: root.model.limits
            spacing: 8
            VeltoText { objectName: "maxUsesLabel"; text: root.model.maxUsesLabel; palette: root.palette }
            SpinBox {
                objectName: "maxUsesStepper"
                from: 1
                to: 10000
                editable: true
                value: root.model.maxUses
                onValueModified: root.model.maxUses = value
                Accessible.name: root.model.maxUsesLabel
            }
        }
        VeltoText {
            objectName: "linkSheetProblem"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.model.problem
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.warningInk
            palette: root.palette
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            VeltoSecondaryButton {
                objectName: "linkSheetCancel"
                text: VeltoStrings.text("common.cancel")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.close()
            }
            VeltoProminentButton {
                objectName: "linkSheetConfirm"
                text: root.model.confirmLabel
                isEnabled: !root.model.working
                minWidth: 44
                palette: root.palette
                onClicked: root.model.submit()
            }
        }
    }
}
