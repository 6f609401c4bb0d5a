import QtQuick
import Velto.Kit
import Velto.Live

// The listening text with the languages heard so far. While the language may be forced it is a
// dropdown: automatic detection, a divider, then the thirteen languages in their fixed order,
// each by its English name; a checkmark marks the forced entry (by exact code). A choice always
// calls `choose`, also for the entry already in force. No state of its own.
Item {
    id: root
    property string label          // empty while no language is known
    property bool canChoose: false
    property string forced         // empty under automatic detection
    signal choose(string code)     // empty for automatic detection
    property VeltoPalette palette: VeltoTheme.current
    readonly property string title: LiveLanguages.listeningTitle(root.label)
    readonly property string accessibleValue: root.label !== "" ? root.label
                                                                : VeltoStrings.text("mac.panel.listening.auto_detect_a11y")
    readonly property alias menu: menu

    implicitWidth: root.canChoose ? menu.implicitWidth : plain.implicitWidth
    implicitHeight: root.canChoose ? menu.implicitHeight : plain.implicitHeight

    VeltoText {
        id: plain
        objectName: "listeningText"
        visible: !root.canChoose
        text: root.title
        elide: Text.ElideNone
        font: VeltoType.style("caption2")
        color: root.palette.inkSecondary
    }

    VeltoDropdownMenu {
        id: menu
        objectName: "listeningMenu"
        visible: root.canChoose
        kind: VeltoButtons.Quiet
        size: VeltoButtons.Compact
        color: root.palette.ink
        palette: root.palette
        minWidth: Math.max(44, menuLabel.implicitWidth + 20)
        accessibleName: VeltoStrings.text("mac.panel.listening.picker")
        Accessible.description: root.accessibleValue

        VeltoDropdownItem {
            objectName: "autoDetectRow"
            readonly property bool checked: root.forced === ""
            text: VeltoStrings.text("mac.panel.listening.auto_detect")
            systemImage: "waveform"
            onTriggered: root.choose("")
            PhIcon {
                objectName: "checkmark"
                visible: parent.checked
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                systemName: "checkmark"
                size: 14
                color: root.palette.ink
            }
        }
        Rectangle {
            objectName: "languageDivider"
            width: parent ? parent.width : 0
            height: 1
            color: root.palette.hairline
        }
        Repeater {
            model: LiveLanguages.codes
            VeltoDropdownItem {
                id: row
                required property string modelData
                readonly property string code: row.modelData
                readonly property bool checked: root.forced === row.code
                objectName: "languageRow"
                text: LiveLanguages.englishName(row.code)
                systemImage: "character.book.closed"
                onTriggered: root.choose(row.code)
                PhIcon {
                    objectName: "checkmark"
                    visible: row.checked
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "checkmark"
                    size: 14
                    color: root.palette.ink
                }
            }
        }
    }

    // The trigger's label: the title and a chevron in the caption-2 style, over the button.
    Row {
        id: menuLabel
        visible: root.canChoose
        anchors.centerIn: menu
        spacing: 4
        Accessible.ignored: true
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideNone
            font: VeltoType.style("caption2")
            color: root.palette.inkSecondary
            Accessible.ignored: true
        }
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "chevron.down"
            size: 10
            color: root.palette.inkSecondary
        }
    }

    VeltoIconTooltip {
        objectName: "listeningTooltip"
        active: root.canChoose
        title: VeltoStrings.text("mac.panel.listening.choose_help")
        below: false
    }
}
