import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript

// The people picker sheet: the title, the search field, the calendar's attendees, the workspace
// directory's matches and the typed name as a new person, the failure, the footnote, and Cancel.
// A row hands its choice to the model, which dismisses the sheet once the choice succeeded.
FocusScope {
    id: root
    property PeoplePickerModel model
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: 420
    width: 420
    implicitHeight: column.implicitHeight + 40
    Component.onCompleted: { if (root.model) root.model.start(); field.forceActiveFocus() }

    component PickerRow: VeltoRowButton {
        id: row
        property string symbol
        property string title
        property string subtitle
        width: list.width
        highlightsOnHover: true
        isEnabled: root.model && !root.model.isWorking
        palette: root.palette
        text: row.title
        Row {
            width: row.width
            spacing: 10
            topPadding: 5
            bottomPadding: 5
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: row.symbol
                size: 18
                color: root.palette.inkSecondary
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                VeltoText {
                    text: row.title
                    color: root.palette.ink
                    font: VeltoType.style("body")
                    Accessible.ignored: true
                }
                VeltoText {
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    color: root.palette.inkSecondary
                    font: VeltoType.style("caption")
                    Accessible.ignored: true
                }
            }
        }
    }
    component SectionHeader: VeltoText {
        topPadding: 6
        bottomPadding: 2
        color: root.palette.inkSecondary
        font: VeltoType.style("caption", VeltoType.Semibold)
    }

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        VeltoText {
            objectName: "pickerTitle"
            width: parent.width
            text: root.model ? root.model.title : ""
            color: root.palette.ink
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        TextField {
            id: field
            objectName: "pickerSearch"
            width: parent.width
            focus: true
            text: root.model ? root.model.query : ""
            onTextEdited: root.model.query = text
            placeholderText: VeltoStrings.text("mac.transcript.picker.search")
            font: VeltoType.style("body")
            leftPadding: 7
            rightPadding: 7
            color: root.palette.ink
            placeholderTextColor: root.palette.inkTertiary
            background: Rectangle {
                implicitHeight: 26
                radius: 5
                color: root.palette.surface
                border.width: 1
                border.color: field.activeFocus ? root.palette.accent : root.palette.hairlineStrong
            }
            Accessible.name: VeltoStrings.text("mac.transcript.picker.search")
            onAccepted: root.model.submit()
        }
        Rectangle {
            width: parent.width
            height: Math.max(220, Math.min(320, list.contentHeight + 12))
            radius: 8
            color: root.palette.surfaceSecondary
            Flickable {
                id: list
                objectName: "pickerList"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                enabled: root.model ? !root.model.isWorking : false
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: sections.implicitHeight
                Column {
                    id: sections
                    width: list.width
                    Column {
                        width: list.width
                        visible: calendarRepeater.count > 0
                        SectionHeader { objectName: "calendarSection"; text: VeltoStrings.text("mac.transcript.picker.calendar_section") }
                        Repeater {
                            id: calendarRepeater
                            model: root.model ? root.model.calendarRows : []
                            delegate: PickerRow {
                                required property var modelData
                                required property int index
                                objectName: "calendarRow:" + modelData.email
                                symbol: "person.crop.circle"
                                title: modelData.title
                                subtitle: modelData.subtitle
                                onClicked: root.model.chooseAttendee(index)
                            }
                        }
                    }
                    Column {
                        width: list.width
                        visible: workspaceRepeater.count > 0
                        SectionHeader { objectName: "workspaceSection"; text: VeltoStrings.text("mac.transcript.picker.workspace_section") }
                        Repeater {
                            id: workspaceRepeater
                            model: root.model ? root.model.workspaceRows : []
                            delegate: PickerRow {
                                required property var modelData
                                required property int index
                                objectName: "workspaceRow:" + modelData.id
                                symbol: "person.crop.circle"
                                title: modelData.title
                                subtitle: modelData.subtitle
                                onClicked: root.model.choosePerson(index)
                            }
                        }
                    }
                    Column {
                        width: list.width
                        visible: root.model ? root.model.offersTypedName : false
                        topPadding: 6
                        PickerRow {
                            objectName: "typedNameRow"
                            symbol: "plus.circle"
                            title: root.model ? root.model.typedNameTitle : ""
                            onClicked: root.model.chooseTypedName()
                        }
                    }
                }
            }
        }
        VeltoText {
            objectName: "pickerFailure"
            visible: root.model ? root.model.failure !== "" : false
            width: parent.width
            text: root.model ? root.model.failure : ""
            color: root.palette.coral
            font: VeltoType.style("callout")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        VeltoText {
            objectName: "pickerFootnote"
            width: parent.width
            text: root.model ? root.model.footnote : ""
            color: root.palette.inkSecondary
            font: VeltoType.style("caption")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        Item {
            width: parent.width
            height: cancel.implicitHeight
            BusyIndicator {
                objectName: "pickerWorking"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model ? root.model.isWorking : false
                running: visible
                width: 16
                height: 16
                Accessible.ignored: true
            }
            VeltoSecondaryButton {
                id: cancel
                objectName: "pickerCancel"
                anchors.right: parent.right
                text: VeltoStrings.text("common.cancel")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.model.cancel()
            }
        }
    }
    Keys.onEscapePressed: if (root.model) root.model.cancel()
}
