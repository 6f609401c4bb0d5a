import QtQuick
import Velto.Kit

// The pieces list screens share: the conversation filters, both badges, an empty state and the
// dot texture behind a card.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property int filter: VeltoConversationFilter.Meetings
    color: root.palette.background
    implicitWidth: 760
    implicitHeight: 640

    Column {
        x: 32
        y: 28
        width: root.width - 64
        spacing: 22

        VeltoConversationFilters {
            palette: root.palette
            selection: root.filter
            onSelectionChanged: root.filter = selection
        }
        Row {
            spacing: 14
            VeltoConversationBadge { isVoiceNote: false; palette: root.palette }
            VeltoConversationBadge { isVoiceNote: true; palette: root.palette }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Meeting and voice-note badges"
                palette: root.palette
                color: root.palette.inkSecondary
            }
        }
        Rectangle {
            width: 420
            height: 190
            radius: 12
            color: root.palette.surface
            border.color: root.palette.hairline
            VeltoEmptyState {
                anchors.fill: parent
                symbol: "doc.text"
                title: "No meetings in this folder"
                message: "Meetings you file here show up in this list. Drag a meeting onto the folder, or use its menu to file it."
                palette: root.palette
            }
        }
        Rectangle {
            width: 420
            height: 140
            radius: 15
            color: root.palette.surface
            border.color: root.palette.hairline
            clip: true
            VeltoDotTexture {
                anchors.fill: parent
                palette: root.palette
            }
            VeltoText {
                x: 18
                y: 16
                text: "Agenda"
                palette: root.palette
                font: VeltoTheme.headline
            }
        }
    }
}
