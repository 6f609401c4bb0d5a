import QtQuick
import Velto.Kit

// The line between rows inside a settings card: 1 high across the width, outline under increased
// contrast, else the soft hairline. Not read out.
Rectangle {
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    objectName: "settingsDivider"
    width: parent ? parent.width : 0
    height: 1
    color: increasedContrast ? palette.outline : palette.hairlineSoft
    Accessible.ignored: true
}
