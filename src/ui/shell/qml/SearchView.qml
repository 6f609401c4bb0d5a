import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The search sheet of the main window (680 × 480): the title with the close button, the field,
// and the empty state, the no-results state or the list of the first four settings matches and
// the meeting hits, local ones first, then the workspace's under their heading. Everything it
// shows and does is the SearchController's.
Rectangle {
    id: root
    required property SearchController search
    property VeltoPalette palette: VeltoTheme.current

    objectName: "searchView"
    implicitWidth: 680
    implicitHeight: 480
    color: root.palette.background
    Component.onCompleted: root.focusField()

    // The field takes the keyboard focus when the sheet shows.
    function focusField() { field.forceActiveFocus() }

    Shortcut {
        sequence: "Escape"
        onActivated: root.search.close()
    }

    Column {
        id: layout
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        // Header.
        Item {
            width: parent.width
            height: 44
            VeltoText {
                objectName: "searchTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.search.title")
                palette: root.palette
                font: VeltoType.relative(20, VeltoType.Semibold, "headline")
            }
            Item {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: closeButton.width
                height: closeButton.height
                VeltoRowButton {
                    id: closeButton
                    objectName: "searchCloseButton"
                    minWidth: 44
                    minHeight: 44
                    horizontalPadding: 12
                    palette: root.palette
                    text: VeltoStrings.text("mac.search.close")
                    onClicked: root.search.close()
                    PhIcon { systemName: "xmark"; size: 18; color: root.palette.inkSecondary }
                }
                VeltoIconTooltip { title: VeltoStrings.text("mac.search.close_help") }
            }
        }

        // The field.
        Rectangle {
            width: parent.width
            height: 48
            radius: 14
            color: root.palette.fieldSurface
            border.width: 1
            border.color: root.palette.hairlineSoft

            PhIcon {
                id: glass
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                systemName: "magnifyingglass"
                size: 18
                color: root.palette.inkSecondary
            }
            TextField {
                id: field
                objectName: "searchField"
                anchors.left: glass.right
                anchors.leftMargin: 10
                anchors.right: clearButton.visible ? clearButton.left : parent.right
                anchors.rightMargin: clearButton.visible ? 10 : 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.search.query
                onTextEdited: root.search.query = text
                placeholderText: root.search.placeholder
                placeholderTextColor: root.palette.inkTertiary
                color: root.palette.ink
                font: VeltoType.style("body")
                leftPadding: 0
                rightPadding: 0
                background: null
                Accessible.name: root.search.placeholder
                // Down goes into the results, on their first row.
                Keys.onDownPressed: (event) => {
                    const first = scroll.visible ? VeltoFocus.firstControl(scroll) : null
                    if (first) first.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = first !== null
                }
            }
            Item {
                id: clearButton
                visible: root.search.query.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: clearRow.width
                height: clearRow.height
                VeltoRowButton {
                    id: clearRow
                    objectName: "searchClearButton"
                    minWidth: 44
                    minHeight: 44
                    horizontalPadding: 12
                    palette: root.palette
                    text: VeltoStrings.text("mac.search.clear")
                    onClicked: {
                        root.search.clear()
                        field.forceActiveFocus()
                    }
                    PhIcon { systemName: "xmark.circle.fill"; size: 18; color: root.palette.inkSecondary }
                }
                VeltoIconTooltip { title: VeltoStrings.text("mac.search.clear") }
            }
        }

        // The content.
        Item {
            width: parent.width
            height: layout.height - y

            PhUnavailableView {
                objectName: "searchEmpty"
                anchors.fill: parent
                visible: root.search.content === "empty"
                title: VeltoStrings.text("mac.search.empty.title")
                message: VeltoStrings.text("mac.search.empty.message")
                icon: "text.magnifyingglass"
                palette: root.palette
            }
            PhUnavailableView {
                objectName: "searchNoResults"
                anchors.fill: parent
                visible: root.search.content === "noResults"
                title: VeltoStrings.text("mac.search.no_results.title")
                message: root.search.noResultsMessage
                icon: "magnifyingglass"
                palette: root.palette
            }
            ScrollView {
                id: scroll
                objectName: "searchResults"
                anchors.fill: parent
                visible: root.search.content === "results"
                clip: true
                Accessible.role: Accessible.List
                Accessible.name: VeltoStrings.text("mac.search.title")
                contentWidth: availableWidth

                Column {
                    width: scroll.availableWidth
                    spacing: 12
                    // Down and Up go from row to row.
                    VeltoKeys.arrowsMoveFocus: true

                    VeltoText {
                        objectName: "settingsHeading"
                        visible: settingsRepeater.count > 0
                        text: VeltoStrings.text("mac.search.settings_heading")
                        palette: root.palette
                        color: root.palette.inkSecondary
                        font: VeltoType.style("subheadline", VeltoType.Semibold)
                    }
                    Repeater {
                        id: settingsRepeater
                        objectName: "settingsRepeater"
                        model: root.search.settingsRows
                        delegate: SearchSettingsRow {
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0
                            row: modelData
                            palette: root.palette
                            onClicked: root.search.openSetting(index)
                        }
                    }
                    Item {
                        objectName: "countLine"
                        // Said as the results change: the list shows out of the field's reach.
                        readonly property string count: root.search.countText
                        onCountChanged: if (count.length > 0) VeltoAccessible.announceCurrent(count)
                        visible: root.search.countText.length > 0
                        width: parent.width
                        height: countText.implicitHeight + topPadding
                        readonly property real topPadding: settingsRepeater.count > 0 ? 6 : 0
                        VeltoText {
                            id: countText
                            objectName: "countText"
                            y: parent.topPadding
                            text: root.search.countText
                            palette: root.palette
                            font: VeltoType.style("headline")
                        }
                    }
                    Repeater {
                        objectName: "entryRepeater"
                        model: root.search.entries
                        delegate: Column {
                            id: entry
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0
                            spacing: 12
                            Item {
                                objectName: "workspaceHeadingLine"
                                visible: entry.modelData.showsWorkspaceHeading
                                width: parent.width
                                height: workspaceHeading.implicitHeight + 6
                                VeltoText {
                                    id: workspaceHeading
                                    objectName: "workspaceHeading"
                                    y: 6
                                    text: VeltoStrings.text("mac.search.workspace_heading")
                                    palette: root.palette
                                    color: root.palette.inkSecondary
                                    font: VeltoType.style("subheadline", VeltoType.Semibold)
                                }
                            }
                            VeltoRowButton {
                                objectName: "entryButton"
                                width: parent.width
                                palette: root.palette
                                text: entry.modelData.accessibleName
                                onClicked: root.search.openEntry(entry.index)
                                Loader {
                                    width: entry.width
                                    sourceComponent: entry.modelData.kind === "workspace" ? workspaceRow : localRow
                                }
                            }
                            Component {
                                id: localRow
                                SearchResultRow { row: entry.modelData; palette: root.palette }
                            }
                            Component {
                                id: workspaceRow
                                WorkspaceSearchResultRow { row: entry.modelData; palette: root.palette }
                            }
                        }
                    }
                }
            }
        }
    }
}
