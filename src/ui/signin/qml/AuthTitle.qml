import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The heading of a sign-in screen: the logo and a large title that wraps rather than cuts off.
RowLayout {
    id: root
    property string title
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias titleText: label
    spacing: 12
    Layout.fillWidth: true

    VeltoLogo {
        size: 30
        palette: root.palette
        Accessible.ignored: true
        Layout.alignment: Qt.AlignVCenter
    }
    VeltoText {
        id: label
        objectName: "authTitleText"
        palette: root.palette
        text: root.title
        font: VeltoType.fixed(28, VeltoType.Semibold)
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.alignment: Qt.AlignVCenter
        Accessible.role: Accessible.Heading
    }
}
