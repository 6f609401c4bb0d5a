import QtQuick

// The window's colours and sizes, light and dark.
QtObject {
    property string appearance: "system"
    readonly property bool dark: appearance === "dark"
    readonly property color background: dark ? "#1c1c1e" : "#ffffff"
    readonly property color surface: dark ? "#2c2c2e" : "#f5f5f7"
    readonly property color text: dark ? "#f5f5f7" : "#1d1d1f"
    readonly property color secondaryText: dark ? "#a1a1a6" : "#6e6e73"
    readonly property color accent: "#5b5bd6"
    readonly property color danger: "#d64545"
    readonly property int spacing: 12
    readonly property int pagePadding: 32
    readonly property int titleSize: 22
    readonly property int bodySize: 14
}
