import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The folder page's panel sheet, 540 wide: its title, a body at most 440 tall (the sharing panel's
// people section, or the filing panel's help, series rows and the recap channel's place), the
// store's problem, and Done, which Escape presses too.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    required property FolderPageModel model
    property VeltoPalette palette: VeltoTheme.current

    objectName: "folderPanel." + root.model.panel
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 540
    padding: 24
    modal: true
    focus: true
    // Made while a panel is chosen, and shown as soon as it is made.
    visible: true
    closePolicy: Popup.CloseOnEscape
    onClosed: root.model.closePanel()
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.18) }
    background: Rectangle { color: root.palette.background; radius: 12; border.color: root.palette.hairline }

    contentItem: Column {
        spacing: 20

        VeltoText {
            objectName: "panelTitle"
            width: parent.width
            text: root.model.panelTitle
            wrapMode: Text.Wrap
            font: VeltoType.relative(23, VeltoType.Medium, "headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        Flickable {
            id: body
            objectName: "panelBody"
            width: parent.width
            height: Math.min(440, bodyColumn.implicitHeight)
            contentWidth: width
            contentHeight: bodyColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            Column {
                id: bodyColumn
                width: body.width - 12
                spacing: 20

                FolderPeopleSection {
                    objectName: "sharingBody"
                    width: parent.width
                    visible: root.model.panel === "sharing"
                    model: root.model.people
                    palette: root.palette
                }
                Column {
                    objectName: "filingBody"
                    width: parent.width
                    visible: root.model.panel === "filing"
                    spacing: 16
                    VeltoText {
                        width: parent.width
                        text: VeltoStrings.text("mac.folders.detail.filing_help")
                        wrapMode: Text.Wrap
                        font: VeltoType.style("callout")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "noSeries"
                        width: parent.width
                        visible: root.model.seriesRows.length === 0
                        text: VeltoStrings.text("mac.folders.detail.no_series")
                        wrapMode: Text.Wrap
                        font: VeltoType.style("callout")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    Repeater {
                        model: root.model.seriesRows
                        Item {
                            required property var modelData
                            objectName: "seriesRow." + modelData.uid
                            width: parent.width
                            height: Math.max(seriesTitle.implicitHeight, stop.visible ? stop.implicitHeight : 0)
                            PhIcon {
                                id: seriesIcon
                                anchors.verticalCenter: parent.verticalCenter
                                systemName: "calendar.badge.clock"
                                size: 16
                                color: root.palette.accentInk
                            }
                            VeltoText {
                                id: seriesTitle
                                anchors.verticalCenter: parent.verticalCenter
                                x: seriesIcon.width + 12
                                width: parent.width - x - (stop.visible ? stop.width + 12 : 0)
                                text: modelData.title
                                elide: Text.ElideRight
                                font: VeltoType.style("callout")
                                palette: root.palette
                            }
                            VeltoQuietButton {
                                id: stop
                                objectName: "stopFollowing"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.model.canManage
                                color: root.palette.ink
                                minWidth: 44
                                text: VeltoStrings.text("mac.folders.detail.stop_following")
                                isEnabled: root.model.online
                                palette: root.palette
                                onClicked: root.model.stopFollowing(modelData.uid)
                            }
                        }
                    }
                    // The recap channel, once the folder is in the service's last list; offline
                    // the whole of it is disabled.
                    Column {
                        objectName: "recapSlot"
                        width: parent.width
                        visible: root.model.showsRecap && recap.item !== null && recap.item.shows
                        spacing: 16
                        Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
                        Loader {
                            id: recap
                            width: parent.width
                            enabled: root.model.online
                            active: root.model.panel === "filing" && root.model.showsRecap
                            sourceComponent: FolderRecapChannelView {
                                width: recap.width
                                folderId: root.model.folderId
                                palette: root.palette
                            }
                        }
                    }
                }
                VeltoText {
                    objectName: "panelProblem"
                    width: parent.width
                    visible: root.model.problem.length > 0
                    text: root.model.problem
                    wrapMode: Text.Wrap
                    font: VeltoType.style("callout")
                    color: root.palette.warningInk
                    palette: root.palette
                }
            }
        }
        Item {
            width: parent.width
            height: done.implicitHeight
            VeltoSecondaryButton {
                id: done
                objectName: "panelDone"
                anchors.right: parent.right
                color: root.palette.ink
                minWidth: 44
                text: VeltoStrings.text("common.done")
                palette: root.palette
                onClicked: root.close()
            }
        }
    }
}
