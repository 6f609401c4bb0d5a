import QtQuick
import QtQuick.Layouts
import Velto.Kit

// What the accessibility guide shows: what to do, the application's tile (a drag source offering
// its desktop file, for desktops whose settings take one), and what follows; the close button and
// Escape ask to dismiss it.
Item {
    id: root
    required property string appName
    property url appUrl
    // The application's icon; the product mark without one.
    property url iconSource
    property VeltoPalette palette: VeltoTheme.current
    signal dismiss()

    objectName: "accessibilityGuideContent"
    implicitWidth: 420
    implicitHeight: content.implicitHeight + 28

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10
        focus: true
        Keys.onEscapePressed: root.dismiss()

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PhIcon { systemName: "arrow.up"; size: 15; color: root.palette.accentInk }
            VeltoText {
                objectName: "guideHeader"
                Layout.fillWidth: true
                text: AppStrings.permissionsGuideDrag(root.appName)
                font: VeltoType.fixed(13, VeltoType.Medium)
                color: root.palette.ink
            }
            VeltoIconButton {
                objectName: "guideClose"
                systemName: "xmark"
                glyphSize: 13
                visualSize: 36
                kind: VeltoButtons.Quiet
                accessibleName: VeltoStrings.text("mac.permissions.guide.close_a11y")
                implicitHeight: 36
                onClicked: root.dismiss()
            }
        }

        Rectangle {
            id: tile
            objectName: "guideAppTile"
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 10
            color: root.palette.background
            border.width: 1
            border.color: root.palette.hairline
            Accessible.role: Accessible.Graphic
            Accessible.name: AppStrings.permissionsGuideDragA11y(root.appName)

            Drag.dragType: Drag.Automatic
            Drag.supportedActions: Qt.CopyAction
            Drag.mimeData: ({ "text/uri-list": root.appUrl.toString() })
            Drag.active: dragging.active && root.appUrl.toString().length > 0

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 12
                spacing: 10
                VeltoLogo {
                    visible: root.iconSource.toString().length === 0
                    size: 32
                    color: root.palette.accentInk
                    Accessible.ignored: true
                }
                Image {
                    visible: root.iconSource.toString().length > 0
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    source: root.iconSource
                    sourceSize: Qt.size(64, 64)
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                }
                VeltoText {
                    Layout.fillWidth: true
                    text: root.appName
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    Accessible.ignored: true
                }
                PhIcon { systemName: "hand.draw"; size: 16; color: root.palette.inkSecondary }
            }
            DragHandler { id: dragging; target: null }
        }

        VeltoText {
            objectName: "guideFooter"
            Layout.fillWidth: true
            text: VeltoStrings.text("mac.permissions.guide.then")
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            font: VeltoType.fixed(12, VeltoType.Regular)
            color: root.palette.inkSecondary
        }
    }
}
