import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Home

// The agenda popover's content: the title with the count and a close button (Escape closes it
// too), every event of the next 24 hours, and the time zone the times are in.
Rectangle {
    id: root
    required property AgendaModel agenda
    property VeltoPalette palette: VeltoTheme.current
    objectName: "agendaPopover"
    width: root.agenda.popoverWidth
    height: root.agenda.popoverHeight
    color: root.palette.fieldSurface
    Accessible.role: Accessible.Dialog
    Accessible.name: VeltoStrings.text("mac.home.agenda.popover_title")

    Column {
        anchors.fill: parent
        Item {
            id: header
            width: parent.width
            height: headerTexts.implicitHeight + 40
            Column {
                id: headerTexts
                x: 20
                y: 20
                width: parent.width - 40 - close.width
                spacing: 4
                VeltoText {
                    text: VeltoStrings.text("mac.home.agenda.popover_title")
                    font: VeltoType.relative(20, VeltoType.Medium, "headline")
                    color: root.palette.ink
                    palette: root.palette
                    Accessible.role: Accessible.Heading
                }
                VeltoText {
                    objectName: "agendaPopoverCount"
                    text: root.agenda.countText
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            VeltoIconButton {
                id: close
                objectName: "agendaClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 20
                systemName: "xmark"
                kind: VeltoButtons.Quiet
                circular: false
                visualSize: 36
                accessibleName: VeltoStrings.text("mac.home.agenda.close")
                palette: root.palette
                onClicked: root.agenda.closeAgenda()
            }
        }
        Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
        Flickable {
            id: scroll
            objectName: "agendaPopoverScroll"
            width: parent.width
            height: root.height - header.height - footer.height - 2
            contentWidth: width
            contentHeight: list.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
                Accessible.name: VeltoStrings.text("mac.home.agenda.popover_title")
            }
            AgendaEventList {
                id: list
                x: 20
                width: scroll.width - 40
                rows: root.agenda.popoverList
                agenda: root.agenda
                inPopover: true
                palette: root.palette
            }
        }
        Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
        VeltoText {
            id: footer
            objectName: "agendaTimeZone"
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            topPadding: 12
            bottomPadding: 12
            text: root.agenda.timeZoneText
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
}
