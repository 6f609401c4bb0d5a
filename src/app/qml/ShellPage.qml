import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// The plain shell: the account, the meetings on this computer, and the settings section.
Item {
    id: page
    required property QtObject model
    required property QtObject texts
    property VeltoPalette colors: VeltoTheme.current
    implicitWidth: 640
    implicitHeight: 480

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                objectName: "accountLabel"
                text: model.workspace.length > 0 ? model.email + " · " + model.workspace : model.email
                color: colors.inkSecondary
                Layout.fillWidth: true
            }
            Button {
                objectName: "recordButton"
                highlighted: true
                text: model.recording ? texts.text("mac.menu.commands.end_meeting") : texts.text("mac.menu.commands.start_meeting")
                Accessible.name: text
                onClicked: model.recording ? model.endMeeting() : model.startMeeting()
            }
            Button {
                objectName: "settingsButton"
                text: texts.text("app.shell.settings")
                Accessible.name: text
                onClicked: model.openSettings()
            }
            Button {
                objectName: "signOutButton"
                flat: true
                text: texts.text("app.shell.sign_out")
                Accessible.name: text
                onClicked: model.signOut()
            }
        }

        Label {
            objectName: "sectionTitle"
            text: model.section === "settings" ? texts.text("app.shell.settings") : texts.text("app.shell.meetings")
            font: VeltoType.style("title2", VeltoType.Bold)
            color: colors.ink
        }

        // Settings: the page a link or a command asked for.
        ColumnLayout {
            visible: model.section === "settings"
            spacing: 12
            Label {
                objectName: "settingsCategory"
                text: model.settingsCategory.length > 0 ? model.settingsCategory : "general"
                color: colors.ink
                font: VeltoType.style("body")
                Accessible.name: "settings " + text
            }
            Label {
                visible: model.settingsAnchor.length > 0
                text: model.settingsAnchor
                color: colors.inkSecondary
            }
            Button {
                objectName: "backToMeetings"
                text: texts.text("app.shell.back")
                Accessible.name: text
                onClicked: model.showMeetings()
            }
        }

        ListView {
            objectName: "meetingList"
            visible: page.model.section !== "settings"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: page.model.meetings
            delegate: Rectangle {
                required property var modelData
                width: ListView.view.width
                height: 48
                radius: 8
                color: colors.surface
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.title
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    Label { text: modelData.title; color: colors.ink; Layout.fillWidth: true; elide: Text.ElideRight }
                    Label { text: modelData.when; color: colors.inkSecondary }
                }
            }
            Label {
                anchors.centerIn: parent
                visible: parent.count === 0
                text: texts.text("app.shell.no_meetings")
                color: colors.inkSecondary
            }
        }
    }
}
