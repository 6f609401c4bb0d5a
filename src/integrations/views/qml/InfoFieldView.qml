import QtQuick
import Velto.Kit
import Velto.Integrations

// A field the service fills and nobody edits: its label, the saved option (a link when it has an
// address, opened in the browser only for http and https) and the help text.
Column {
    id: root
    property SectionSettingsModel card: null
    property var row: ({})
    property VeltoPalette palette: VeltoTheme.current
    readonly property string url: root.row.infoUrl || ""
    readonly property bool linked: /^https?:\/\//i.test(root.url)

    objectName: "infoFieldView." + (root.row.key || "")
    spacing: 4

    VeltoText {
        text: root.row.label || ""
        font: VeltoType.fixed(13, VeltoType.Medium)
        color: root.palette.ink
        palette: root.palette
    }
    VeltoText {
        id: value
        objectName: "infoFieldValue"
        text: root.row.infoLabel || ""
        color: root.linked ? root.palette.accentInk : root.palette.inkSecondary
        font.underline: root.linked && link.hovered
        palette: root.palette
        Accessible.role: root.linked ? Accessible.Link : Accessible.StaticText
        Accessible.onPressAction: root.open()
        HoverHandler {
            id: link
            enabled: root.linked
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: root.linked
            onTapped: root.open()
        }
    }
    VeltoText {
        visible: (root.row.help || "") !== ""
        width: parent.width
        text: root.row.help || ""
        wrapMode: Text.Wrap
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    function open() {
        if (root.linked && root.card) root.card.openInfo(root.row.key)
    }
}
