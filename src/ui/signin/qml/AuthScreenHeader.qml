import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The header of the e-mail code and second-step screens: the logo at 58, the title (medium, 24),
// and the subtitle in the secondary ink, centred and wrapping.
ColumnLayout {
    id: root
    property string title
    property string subtitle
    property VeltoPalette palette: VeltoTheme.current
    spacing: 8
    Layout.fillWidth: true

    VeltoLogo {
        size: 58
        palette: root.palette
        Accessible.ignored: true
        Layout.alignment: Qt.AlignHCenter
    }
    VeltoText {
        objectName: "screenTitle"
        palette: root.palette
        text: root.title
        font: VeltoType.relative(24, VeltoType.Medium, "title2")
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
    }
    VeltoText {
        objectName: "screenSubtitle"
        palette: root.palette
        text: root.subtitle
        color: root.palette.inkSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
}
