import QtQuick
import QtQuick.Controls
import Velto.Kit

// A text field of the template editor that grows with its text from `minLines` to `maxLines`
// lines and scrolls beyond, with a rounded border. It shows `value` and reports each edit.
Item {
    id: root
    property string value
    property string placeholder
    property string accessibleName
    property int minLines: 1
    property int maxLines: 3
    property VeltoPalette palette: VeltoTheme.current
    readonly property real lineHeight: metrics.height
    signal edited(string text)

    implicitHeight: Math.min(Math.max(area.contentHeight, root.minLines * root.lineHeight), root.maxLines * root.lineHeight)
                    + area.topPadding + area.bottomPadding
    implicitWidth: 200
    Accessible.role: Accessible.EditableText
    Accessible.name: root.accessibleName

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.palette.surface
        border.width: 1
        border.color: area.activeFocus ? root.palette.accent : root.palette.hairlineStrong
    }

    FontMetrics { id: metrics; font: area.font }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        TextArea.flickable: TextArea {
            id: area
            // Tab leaves the field for the next control, as everywhere else.
            VeltoKeys.tabMovesFocus: true
            objectName: root.objectName + "Area"
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.ink
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            placeholderText: root.placeholder
            placeholderTextColor: root.palette.inkTertiary
            selectionColor: root.palette.accentSoft
            selectedTextColor: root.palette.ink
            topPadding: 6
            bottomPadding: 6
            leftPadding: 8
            rightPadding: 8
            background: null
            Accessible.name: root.accessibleName
            text: root.value
            onTextChanged: if (text !== root.value) root.edited(text)
        }
    }
}
