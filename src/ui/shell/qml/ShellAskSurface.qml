import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The Ask surface over the content card: a page that covers it, a floating card, or the
// collapsed dock. Where the application carries the Ask views it is AskVeltoView, given the
// presentation and the shell's three actions; without them it stands in with its name and its
// three actions.
Item {
    id: root
    required property ShellController controller
    property VeltoPalette colors: VeltoTheme.current
    readonly property string presentation: controller.askPresentation
    readonly property string viewUrl: root.controller.pageUrl("AskVeltoView")
    objectName: "askSurface"

    Loader {
        id: view
        objectName: "askViewLoader"
        anchors.fill: parent
        active: root.viewUrl.length > 0
        source: root.viewUrl
        onLoaded: {
            const controller = root.controller
            item.presentation = Qt.binding(() => root.presentation)
            item.palette = Qt.binding(() => root.colors)
            item.expand = () => controller.expandAsk()
            item.returnToContent = () => controller.returnToContent()
            item.openCited = (kind, meetingId, segmentId, session, startMs) =>
                controller.openCitation(kind, meetingId, segmentId, session, startMs === undefined ? -1 : startMs)
        }
    }

    Rectangle {
        id: panel
        objectName: "askPanel"
        visible: root.viewUrl.length === 0 && root.presentation !== "collapsed"
        color: root.colors.surface
        border.color: root.colors.hairline
        radius: root.presentation === "page" ? 0 : 14
        width: root.presentation === "page" ? root.width : 340
        height: root.presentation === "page" ? root.height : 220
        x: root.presentation === "page" ? 0 : root.width - width - 20
        y: root.presentation === "page" ? 0 : root.height - height - 20

        ShellStandInPage {
            anchors.fill: parent
            name: "AskVeltoView"
            colors: root.colors
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 8
            Button {
                objectName: "askExpand"
                visible: root.presentation === "floating"
                text: "expand"
                Accessible.name: text
                onClicked: root.controller.expandAsk()
            }
            Button {
                objectName: "askReturnToContent"
                visible: root.presentation === "page"
                text: "returnToContent"
                Accessible.name: text
                onClicked: root.controller.returnToContent()
            }
        }
    }

    AbstractButton {
        objectName: "askDock"
        visible: root.viewUrl.length === 0 && root.presentation === "collapsed"
        width: 44
        height: 44
        x: root.width - width - 20
        y: root.height - height - 20
        Accessible.role: Accessible.Button
        Accessible.name: ShellStrings.text("mac.chat.title")
        onClicked: root.controller.expandAsk()
        background: Rectangle { radius: 22; color: root.colors.accent }
        contentItem: Item {
            PhIcon { anchors.centerIn: parent; systemName: "sparkles"; size: 20; color: "white" }
        }
        VeltoFocusRing { shown: parent.visualFocus; cornerRadius: 22; palette: root.colors }
    }
}
