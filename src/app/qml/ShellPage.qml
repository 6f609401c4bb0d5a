import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The plain shell: the account, the meetings on this computer, and the settings section.
Item {
    id: page
    required property QtObject model
    required property QtObject texts
    required property QtObject theme
    implicitWidth: 640
    implicitHeight: 480

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: theme.pagePadding
        spacing: theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: theme.spacing
            Label {
                objectName: "accountLabel"
                text: model.workspace.length > 0 ? model.email + " · " + model.workspace : model.email
                color: theme.secondaryText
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
            font.pixelSize: theme.titleSize
            font.bold: true
            color: theme.text
        }

        // Settings: the page a link or a command asked for.
        ColumnLayout {
            visible: model.section === "settings"
            spacing: theme.spacing
            Label {
                objectName: "settingsCategory"
                text: model.settingsCategory.length > 0 ? model.settingsCategory : "general"
                color: theme.text
                font.pixelSize: theme.bodySize
                Accessible.name: "settings " + text
            }
            Label {
                visible: model.settingsAnchor.length > 0
                text: model.settingsAnchor
                color: theme.secondaryText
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
            visible: model.section !== "settings"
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
                color: theme.surface
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.title
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: theme.spacing
                    anchors.rightMargin: theme.spacing
                    Label { text: modelData.title; color: theme.text; Layout.fillWidth: true; elide: Text.ElideRight }
                    Label { text: modelData.when; color: theme.secondaryText }
                }
            }
            Label {
                anchors.centerIn: parent
                visible: parent.count === 0
                text: texts.text("app.shell.no_meetings")
                color: theme.secondaryText
            }
        }
    }
}
