import QtQuick
import Velto.Kit
import Velto.Live

// The Ask surface: why Ask is not available now, the Ask section of a cloud meeting the service
// knows, or for a local meeting the offer to turn the live assistant on and its problem.
Column {
    id: root
    objectName: "askSurface"
    property var model: null   // AskSurfaceModel
    property Component section: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property int content: root.model ? root.model.content : 0
    spacing: 12

    VeltoText {
        objectName: "askText"
        visible: root.content !== 2
        width: parent.width
        leftPadding: 8
        rightPadding: 8
        topPadding: 6
        bottomPadding: root.content === 3 ? 0 : 6
        text: root.model ? root.model.text : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
    }
    Loader {
        objectName: "askSection"
        active: root.content === 2
        visible: active
        width: parent.width
        sourceComponent: root.section ? root.section : sectionPlaceholder
    }
    AssistButton {
        objectName: "askAssistButton"
        visible: root.content === 3 && !!root.model && root.model.showsAssistButton
        x: 8
        model: root.model
        palette: root.palette
    }
    VeltoText {
        objectName: "askProblem"
        visible: root.content === 3 && !!root.model && root.model.problem !== ""
        width: parent.width
        leftPadding: 8
        rightPadding: 8
        bottomPadding: 6
        text: root.model ? root.model.problem : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("caption")
        color: root.palette.warningInk
    }

    Component {
        id: sectionPlaceholder
        Rectangle {
            objectName: "askSectionPlaceholder"
            implicitHeight: 44
            radius: 10
            color: root.palette.fieldSurface
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                spacing: 8
                VeltoLogo { anchors.verticalCenter: parent.verticalCenter; size: 18; palette: root.palette; Accessible.ignored: true }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.panel.capsule.ask")
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                }
            }
        }
    }
}
