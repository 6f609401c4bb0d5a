import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// What a folder carries into its next meeting: a spinner until the summary arrives; then the
// decisions of the last meeting with a note and the actions still open, or one line when there
// is neither. A refused tick's reason shows under the list.
Item {
    id: root
    property FromLastTimeModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property int layout: root.model ? root.model.layout : FromLastTimeModel.Loading

    objectName: "fromLastTime"
    implicitWidth: 520
    implicitHeight: root.layout === FromLastTimeModel.Loading ? spinner.height
                  : root.layout === FromLastTimeModel.Sections ? content.implicitHeight
                  : single.implicitHeight
    property QtObject appearedFor: null
    function appear() {
        if (!root.model || root.appearedFor === root.model) return
        root.appearedFor = root.model
        root.model.appear()
    }
    Component.onCompleted: root.appear()
    onModelChanged: root.appear()
    Connections {
        target: root.model
        function onFolderIdChanged() { root.model.appear() }
    }

    BusyIndicator {
        id: spinner
        objectName: "fromLastTimeSpinner"
        width: 18
        height: 18
        visible: root.layout === FromLastTimeModel.Loading
        running: visible
    }

    VeltoText {
        id: single
        objectName: "fromLastTimeMessage"
        width: root.width
        visible: root.layout === FromLastTimeModel.Single
        text: (root.model ? root.model.message : "")
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    Column {
        id: content
        width: root.width
        visible: root.layout === FromLastTimeModel.Sections
        spacing: (root.model ? root.model.spacing : 0)

        Column {
            objectName: "fromLastTimeDecided"
            width: parent.width
            visible: (root.model ? root.model.decisions : []).length > 0
            spacing: 6
            VeltoText {
                text: (root.model ? root.model.decidedHeader : "")
                width: parent.width
                wrapMode: Text.Wrap
                font: VeltoType.style("caption", VeltoType.Semibold)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Repeater {
                model: (root.model ? root.model.decisions : [])
                delegate: Row {
                    required property string modelData
                    width: content.width
                    spacing: 8
                    PhIcon {
                        systemName: "checkmark.seal"
                        size: 14
                        color: root.palette.accentInk
                        Accessible.ignored: true
                    }
                    TextEdit {
                        objectName: "fromLastTimeDecision"
                        width: parent.width - 22
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: modelData
                        font: VeltoType.style("body")
                        color: root.palette.ink
                        selectionColor: root.palette.accentSoft
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData
                    }
                }
            }
        }

        Column {
            objectName: "fromLastTimeOpen"
            width: parent.width
            visible: (root.model ? root.model.actions : []).length > 0
            spacing: 6
            VeltoText {
                text: (root.model ? root.model.stillOpenHeader : "")
                font: VeltoType.style("caption", VeltoType.Semibold)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Repeater {
                model: (root.model ? root.model.actions : [])
                delegate: OpenActionRow {
                    required property var modelData
                    width: content.width
                    item: modelData
                    model: root.model
                    palette: root.palette
                }
            }
        }

        VeltoText {
            objectName: "fromLastTimeProblem"
            width: parent.width
            visible: (root.model ? root.model.problem : "").length > 0
            text: (root.model ? root.model.problem : "")
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.dangerInk
            palette: root.palette
        }
    }
}
