import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Workspace

// The sheet that files a workspace meeting into folders, 460 × 460: the title, the offline note,
// the folders the service offers (a checkbox each, or a join button), the problem line, the line
// of a series just followed, and Done (also Escape). After a filing into a folder that may follow
// the meeting's series, the follow question. The page sets `sheet` for one showing and clears it
// on dismissed.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property WorkspaceFilingModel sheet
    // The folder whose check box was flipped by the keyboard: its row is made anew with the
    // rows' change, and its new check box takes the focus back (saying its state).
    property string returnsFocusTo: ""
    Connections {
        target: root.sheet
        function onChanged() { Qt.callLater(root.returnFocus) }
    }
    function returnFocus() {
        if (root.returnsFocusTo === "") return
        for (let i = 0; i < rowsRepeater.count; ++i) {
            const row = rowsRepeater.itemAt(i)
            if (!row || row.modelData.folderId !== root.returnsFocusTo) continue
            // Until the filing is done the row shows its progress instead.
            if (!row.checkBox.visible || !row.checkBox.usable) return
            root.returnsFocusTo = ""
            row.checkBox.forceActiveFocus(Qt.TabFocusReason)
            return
        }
    }
    property VeltoPalette palette: VeltoTheme.current
    // The folders module's line of a series just followed, loaded by its URL.
    property string followLineUrl: "qrc:/Velto/Folders/FollowDoneLine.qml"
    readonly property alias followPrompt: followPrompt
    signal dismissed()

    objectName: "workspaceFilingSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    height: 460
    padding: 24
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onOpened: if (root.sheet) root.sheet.appear()
    onClosed: {
        if (root.sheet) root.sheet.disappear()
        root.dismissed()
    }
    background: Rectangle {
        color: root.palette.background
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }

    Connections {
        target: root.sheet
        function onDismissed() { root.close() }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: root.sheet ? root.sheet.title : ""

        VeltoText {
            objectName: "filingTitle"
            Layout.fillWidth: true
            text: root.sheet ? root.sheet.title : ""
            elide: Text.ElideRight
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VeltoText {
            objectName: "filingOffline"
            visible: !!root.sheet && !root.sheet.online
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: VeltoStrings.text("mac.offline.read_only")
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }

        Flickable {
            id: scroll
            objectName: "filingList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: list.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { active: scroll.contentHeight > scroll.height }

            Column {
                id: list
                width: scroll.width

                Item {
                    visible: !!root.sheet && !root.sheet.loaded
                    width: parent.width
                    height: visible ? spinner.height + 24 : 0
                    BusyIndicator {
                        id: spinner
                        objectName: "filingLoading"
                        running: parent.visible
                        x: 12
                        y: 12
                        width: 20
                        height: 20
                        padding: 0
                        Accessible.name: root.sheet ? root.sheet.title : ""
                    }
                }
                VeltoText {
                    objectName: "filingEmpty"
                    visible: !!root.sheet && root.sheet.loaded && root.sheet.rows.length === 0
                    width: parent.width
                    padding: 12
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: VeltoStrings.text("mac.workspace.detail.actions.filing_empty")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                Repeater {
                    id: rowsRepeater
                    model: root.sheet ? root.sheet.rows : []
                    delegate: Column {
                        id: row
                        required property var modelData
                        readonly property Item checkBox: box
                        width: parent ? parent.width : 0
                        objectName: "filingRow." + row.modelData.folderId

                        Item {
                            width: parent.width
                            height: Math.max(names.implicitHeight, control.height) + 16
                            Column {
                                id: names
                                anchors.left: parent.left
                                anchors.right: control.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                VeltoText {
                                    objectName: "filingName"
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: row.modelData.name
                                    color: root.palette.ink
                                    palette: root.palette
                                }
                                VeltoText {
                                    objectName: "filingAudience"
                                    visible: row.modelData.audience.length > 0
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: row.modelData.audience
                                    font: VeltoType.style("caption")
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                                VeltoText {
                                    objectName: "filingMessage"
                                    visible: row.modelData.message.length > 0
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: row.modelData.message
                                    font: VeltoType.style("caption")
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                            }
                            Item {
                                id: control
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: row.modelData.control === "join" ? joinButton.implicitWidth : 20
                                height: row.modelData.control === "join" ? joinButton.implicitHeight : 20

                                BusyIndicator {
                                    objectName: "filingWorking"
                                    visible: row.modelData.control === "progress"
                                    running: visible
                                    anchors.fill: parent
                                    padding: 0
                                    Accessible.name: row.modelData.name
                                }
                                VeltoSecondaryButton {
                                    id: joinButton
                                    objectName: "filingJoin"
                                    visible: row.modelData.control === "join"
                                    text: row.modelData.joinLabel
                                    // Said with the folder it joins ("Join Leadership").
                                    Accessible.name: AppStrings.workspaceDetailActionsFilingJoinAccessibility(row.modelData.joinLabel,
                                                                                                              row.modelData.name)
                                    size: VeltoButtons.Regular
                                    color: root.palette.ink
                                    minWidth: 44
                                    isEnabled: row.modelData.enabled
                                    palette: root.palette
                                    onClicked: root.sheet.joinAndReload(row.modelData.folderId)
                                }
                                Rectangle {
                                    id: box
                                    objectName: "filingCheckbox"
                                    visible: row.modelData.control === "checkbox"
                                    readonly property bool ticked: row.modelData.contains
                                    readonly property bool usable: row.modelData.enabled
                                    anchors.centerIn: parent
                                    width: 16
                                    height: 16
                                    radius: 4
                                    opacity: box.usable ? 1 : 0.45
                                    color: box.ticked ? root.palette.accent : root.palette.surface
                                    border.color: box.ticked ? root.palette.accent : root.palette.hairlineStrong
                                    border.width: 1
                                    activeFocusOnTab: box.usable
                                    Accessible.role: Accessible.CheckBox
                                    Accessible.name: row.modelData.name
                                    Accessible.checkable: true
                                    Accessible.checked: box.ticked
                                    Accessible.onToggleAction: box.flip()
                                    Accessible.onPressAction: box.flip()
                                    Keys.onSpacePressed: box.flip()
                                    function flip() {
                                        if (!box.usable) return
                                        if (box.activeFocus) root.returnsFocusTo = row.modelData.folderId
                                        root.sheet.toggleFiling(row.modelData.folderId)
                                    }
                                    PhIcon {
                                        anchors.centerIn: parent
                                        visible: box.ticked
                                        systemName: "checkmark"
                                        size: 11
                                        color: "white"
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        anchors.margins: -6
                                        onClicked: box.flip()
                                    }
                                }
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: root.palette.hairline
                        }
                    }
                }
            }
        }

        VeltoText {
            objectName: "filingProblem"
            visible: !!root.sheet && root.sheet.problem.length > 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.sheet ? root.sheet.problem : ""
            font: VeltoType.style("caption")
            color: root.palette.warningInk
            palette: root.palette
        }
        Loader {
            objectName: "filingFollowLine"
            Layout.fillWidth: true
            source: root.followLineUrl
            // Shown while the store offers the undo of a series just followed (the line's own rule).
            visible: !!item && !!item.offer && item.offer.offering
            Layout.preferredHeight: visible ? item.implicitHeight : 0
        }
        VeltoSecondaryButton {
            objectName: "filingDone"
            Layout.alignment: Qt.AlignRight
            text: VeltoStrings.text("common.done")
            size: VeltoButtons.Regular
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            onClicked: root.sheet ? root.sheet.done() : root.close()
        }
    }

    // The question whether the folder just filed into follows the meeting's series.
    WorkspaceAlert {
        id: followPrompt
        objectName: "filingFollowPrompt"
        visible: !!root.sheet && root.sheet.asksToFollow
        title: VeltoStrings.text("mac.folders.follow.title")
        message: root.sheet ? root.sheet.followBody : ""
        confirmText: VeltoStrings.text("mac.folders.follow.yes")
        cancelText: VeltoStrings.text("mac.folders.follow.no")
        confirmName: "filingFollowYes"
        cancelName: "filingFollowNo"
        palette: root.palette
        onConfirmed: root.sheet.followSeries()
        // However it closes, the question goes (after "yes" has taken it).
        onClosed: if (root.sheet) root.sheet.declineFollow()
    }
}
