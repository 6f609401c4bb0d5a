import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The sign-in card: a rounded surface with a hairline edge and a soft shadow that scrolls its
// content, centred, when it is taller than the card.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property real innerPadding: 24
    property string accessibleName: VeltoStrings.text("mac.auth.card")
    default property alias content: column.data
    readonly property real radius: 24
    readonly property alias contentColumn: column
    readonly property alias scrollView: scroll

    // Ink at 6 %, 18 soft, 7 down.
    VeltoShadow {
        objectName: "authCardShadow"
        anchors.fill: parent
        cornerRadius: root.radius
        blurRadius: 18
        offsetY: 7
        color: Qt.rgba(root.palette.ink.r, root.palette.ink.g, root.palette.ink.b, 0.06)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: root.radius
        color: root.palette.surface
    }

    ScrollView {
        id: scroll
        objectName: "authCardScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        contentHeight: page.height
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        Accessible.role: Accessible.Pane
        Accessible.name: root.accessibleName

        Item {
            id: page
            width: scroll.availableWidth
            height: Math.max(root.height, column.implicitHeight + 2 * root.innerPadding)

            ColumnLayout {
                id: column
                objectName: "authContent"
                spacing: 24
                width: Math.max(0, Math.min(400, page.width - 2 * root.innerPadding))
                anchors.centerIn: parent
            }
        }
    }

    Rectangle {
        objectName: "authCardBorder"
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: root.palette.hairline
    }
}
