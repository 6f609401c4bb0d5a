import QtQuick
import Velto.Kit
import Velto.Folders

// The series row of an upcoming event. A folder that follows the series shows as a button that
// opens its summary of earlier meetings, then the start line when this occurrence will be filed;
// a recurring series that no folder follows offers the filing menu, whose choice makes the folder
// follow it (disabled offline); any other event shows nothing.
Column {
    id: root
    // The calendar event, as the agenda hands it on.
    property var event: null
    property bool expanded: false
    property UpcomingFolderRowModel model: null
    // The summary's and the menu's models; none: the folders environment makes them.
    property FromLastTimeModel summaryModel: null
    property FolderFilingMenuModel menuModel: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property string form: root.model ? root.model.form : "none"

    objectName: "upcomingFolderRow"
    spacing: 10
    visible: root.form !== "none"

    Component.onCompleted: if (!root.model) root.model = FoldersEnvironment.upcomingRow()
    Binding { target: root.model; property: "event"; value: root.event; when: root.model !== null && root.event !== null && root.event !== undefined }
    Binding { target: root.model; property: "expanded"; value: root.expanded; when: root.model !== null; restoreMode: Binding.RestoreNone }

    VeltoRowButton {
        id: header
        objectName: "upcomingFolderHeader"
        visible: root.form === "folder"
        highlightsOnHover: true
        horizontalPadding: 0
        text: root.model ? root.model.headerAccessibleName : ""
        palette: root.palette
        onClicked: root.model.toggleExpanded()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        Row {
            spacing: 6
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "folder"
                size: 14
                color: root.palette.accentInk
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model ? root.model.headerFolderName : ""
                font: VeltoType.style("callout", VeltoType.Semibold)
                color: root.palette.accentInk
                palette: root.palette
                Accessible.ignored: true
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.folders.upcoming.from_last_time")
                font: VeltoType.style("callout")
                color: root.palette.accentInk
                palette: root.palette
                Accessible.ignored: true
            }
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: root.model && root.model.expanded ? "chevron.up" : "chevron.down"
                size: 11
                color: root.palette.accentInk
            }
        }
    }
    // The summary, while open, at most 520 wide: it fades in over 0.15 s.
    Loader {
        objectName: "upcomingFolderSummary"
        active: root.form === "folder" && root.model !== null && root.model.expanded
        visible: active
        opacity: active ? 1 : 0
        Behavior on opacity { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        sourceComponent: FromLastTimeView {
            width: Math.min(520, Math.max(root.width, 320))
            model: root.summaryModel ? root.summaryModel : FoldersEnvironment.fromLastTime(root.model.headerFolderId, true)
            palette: root.palette
        }
    }
    Loader {
        objectName: "startFilingSlot"
        active: root.form === "folder" && root.model !== null && root.model.showsStartLine
        visible: active
        sourceComponent: StartFilingLine { model: root.model; maxWidth: root.width > 0 ? root.width : 360; palette: root.palette }
    }
    FolderFilingMenu {
        objectName: "upcomingFilingMenu"
        visible: root.form === "menu"
        model: root.menuModel
        folderIds: []
        seriesUid: root.model ? root.model.seriesUid : ""
        seriesTitle: root.model ? root.model.seriesTitle : ""
        onlyManaged: true
        filesOnServer: false
        titleOverride: root.model ? root.model.menuTitle : ""
        ownerFilesSeries: true
        isEnabled: root.model !== null && root.model.menuEnabled
        help: root.model ? root.model.menuHelp : ""
        palette: root.palette
        onSetFolder: (folderId, add) => root.model.setFolder(folderId, add)
    }
}
