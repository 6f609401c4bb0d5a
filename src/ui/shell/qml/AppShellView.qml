import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The signed-in main window: the toolbar, the sidebar beside the rounded content card with the
// section's root page and the pages pushed above it, the Ask surface over the card, the search
// sheet, the follow question and its confirmation line, and the meeting layer over everything.
Item {
    id: root
    required property ShellController controller
    readonly property AppRouter router: controller.router
    property VeltoPalette colors: VeltoTheme.current
    readonly property int toolbarHeight: 44

    objectName: "appShell"
    implicitWidth: 250 + 720 + 8
    implicitHeight: toolbarHeight + 560 + 8
    Component.onCompleted: {
        controller.appeared()
        stack.sync()
    }

    // The window's ground (no material under it here).
    Rectangle {
        anchors.fill: parent
        color: root.colors.surfaceSunken
        opacity: 0.78
    }

    Row {
        id: toolbar
        objectName: "shellToolbar"
        x: 12
        height: root.toolbarHeight
        spacing: 4
        ShellToolButton {
            objectName: "sidebarToggle"
            anchors.verticalCenter: parent.verticalCenter
            systemName: "sidebar.left"
            enabled: root.controller.sidebarToggleEnabled
            colors: root.colors
            help: ShellStrings.text(root.controller.sidebarCollapsed ? "mac.shell.sidebar.expand" : "mac.shell.sidebar.collapse")
            Accessible.name: help
            onClicked: root.controller.toggleSidebar()
        }
        ShellToolButton {
            objectName: "searchButton"
            anchors.verticalCenter: parent.verticalCenter
            systemName: "magnifyingglass"
            colors: root.colors
            help: ShellStrings.text("mac.shell.toolbar.search_help")
            Accessible.name: ShellStrings.text("mac.shell.toolbar.search")
            onClicked: root.controller.openSearch()
        }
        VeltoText {
            objectName: "sectionTitle"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.router.depth === 0
            leftPadding: root.controller.sectionTitlePadding
            text: root.controller.sectionTitle
            palette: root.colors
            font: VeltoType.style("headline")
        }
    }
    Shortcut {
        sequence: "Ctrl+K"
        onActivated: root.controller.openSearch()
    }

    ShellSidebarSlot {
        id: sidebar
        controller: root.controller
        colors: root.colors
        y: root.toolbarHeight
        width: root.controller.sidebarWidth
        height: root.height - y
        Behavior on width {
            enabled: root.controller.sidebarAnimationDuration > 0
            NumberAnimation { duration: root.controller.sidebarAnimationDuration; easing.type: Easing.InOutQuad }
        }
    }

    Item {
        id: card
        objectName: "contentCard"
        x: sidebar.x + sidebar.width
        y: root.toolbarHeight
        width: root.width - x - 8
        height: root.height - y - 8

        Rectangle {
            id: cardShape
            anchors.fill: parent
            radius: 16
            color: root.colors.background
        }
        // Black at 6 %, 9 soft (a Gaussian of deviation 4.5), 4 down: a small image stretched.
        VeltoShadow {
            anchors.fill: cardShape
            cornerRadius: 16
            blurRadius: 9
            offsetY: 4
            color: Qt.rgba(0, 0, 0, 0.06)
        }

        // The page, cut to the card's rectangle; its rounded corners are the fillets drawn over it.
        Item {
            id: clipped
            anchors.fill: parent
            clip: true

            Rectangle { anchors.fill: parent; color: root.colors.background }

            StackView {
                id: stack
                objectName: "navigationStack"
                anchors.fill: parent
                Accessible.ignored: root.controller.navigationHidden
                property bool syncing: false
                readonly property int duration: root.router.lastChangeAnimated ? root.router.animationDuration : 0
                initialItem: rootPage

                // Follows the router's path: keeps the routes both share, pops the rest and pushes
                // what is new; the top change animates when the router animated it.
                function sync() {
                    syncing = true
                    const path = root.router.path
                    let keep = 0
                    while (keep < path.length && keep + 1 < depth) {
                        const item = get(keep + 1, StackView.ForceLoad)
                        if (!item || item.routeKey !== path[keep].key) break
                        keep++
                    }
                    const animated = stack.duration > 0
                    if (depth - 1 > keep)
                        pop(get(keep), animated && keep === path.length ? StackView.PopTransition : StackView.Immediate)
                    for (let i = keep; i < path.length; ++i)
                        push(routedPage, { route: path[i], index: i, controller: root.controller },
                             animated && i === path.length - 1 ? StackView.PushTransition : StackView.Immediate)
                    syncing = false
                    // The page now on top takes the focus (its first heading or control).
                    VeltoFocus.enterPage(currentItem)
                }
                onDepthChanged: if (!syncing && depth - 1 < root.router.depth) root.router.truncate(depth - 1)

                pushEnter: Transition {
                    NumberAnimation { property: "x"; from: stack.width * 0.25; to: 0; duration: stack.duration; easing.type: Easing.InOutQuad }
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.duration; easing.type: Easing.InOutQuad }
                }
                pushExit: Transition {
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.duration; easing.type: Easing.InOutQuad }
                }
                popEnter: Transition {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.duration; easing.type: Easing.InOutQuad }
                }
                popExit: Transition {
                    NumberAnimation { property: "x"; from: 0; to: stack.width * 0.25; duration: stack.duration; easing.type: Easing.InOutQuad }
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.duration; easing.type: Easing.InOutQuad }
                }

                Connections {
                    target: root.router
                    function onPathChanged() { stack.sync() }
                }
            }

            ShellAskSurface {
                anchors.fill: parent
                visible: root.controller.askAvailable
                controller: root.controller
                colors: root.colors
            }
        }

        // The card's corners: what lies behind the card (the window, the sunken backdrop and the
        // card's shadow) drawn again over the page outside the rounded corners. They are drawn
        // once, so that a page that moves costs no layer of the whole page each frame.
        Repeater {
            model: 4
            delegate: Item {
                id: cornerPiece
                required property int index
                readonly property bool atRight: index % 2 === 1
                readonly property bool atBottom: index >= 2
                readonly property int size: 16
                // A piece of the card big enough for the shadow's reach around the corner.
                readonly property int piece: 64
                x: atRight ? card.width - size : 0
                y: atBottom ? card.height - size : 0
                width: size
                height: size

                VeltoCornerBackdrop {
                    anchors.fill: parent
                    corner: cornerPiece.index
                    radius: 16
                    piece: cornerPiece.piece
                    backdrop: Qt.tint(root.colors.background, Qt.rgba(root.colors.surfaceSunken.r, root.colors.surfaceSunken.g, root.colors.surfaceSunken.b, 0.78 * root.colors.surfaceSunken.a))
                    shadowColor: Qt.rgba(0, 0, 0, 0.06)
                    shadowBlur: 9
                    shadowOffsetY: 4
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: root.colors.hairline
        }
        Item {
            anchors.left: parent.left
            anchors.right: parent.right
            height: 2
            clip: true
            Rectangle {
                width: card.width
                height: card.height
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.65)
            }
        }
    }

    Component {
        id: rootPage
        Item {
            id: sectionPage
            objectName: "rootPage"
            readonly property string section: root.controller.selection
            // Another section's page comes in the place of the one shown.
            onSectionChanged: if (stack.currentItem === sectionPage) VeltoFocus.enterPage(sectionPage)
            readonly property string pageName: ({ Home: "HomeView", Folders: "FoldersPage", Settings: "SettingsPage" })[section] || (section === "Chat" ? "" : "HomeView")
            readonly property string moduleUrl: pageName.length > 0 ? root.controller.pageUrl(pageName) : ""
            // The section's page where the application carries it, else its stand-in: two loaders,
            // as one Loader bound both to a source and to a component drops the page it has just
            // loaded whenever the component binding is evaluated after the source's.
            Loader {
                objectName: "rootPageContent"
                anchors.fill: parent
                active: parent.moduleUrl.length > 0
                source: parent.moduleUrl
            }
            Loader {
                objectName: "rootPageStandIn"
                anchors.fill: parent
                active: parent.pageName.length > 0 && parent.moduleUrl.length === 0
                sourceComponent: standInRoot
            }
            Component {
                id: standInRoot
                ShellStandInPage {
                    id: standIn
                    colors: root.colors
                    name: parent ? parent.parent.pageName : ""
                    // Until the home page exists: the stored meetings by title.
                    ListView {
                        objectName: "meetingTitles"
                        visible: standIn.name === "HomeView"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: parent.height / 2 + 40
                        width: 360
                        height: Math.max(0, parent.height / 2 - 60)
                        clip: true
                        model: root.controller.meetingTitles
                        delegate: VeltoText {
                            required property string modelData
                            width: ListView.view.width
                            height: 28
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            palette: root.colors
                            Accessible.role: Accessible.ListItem
                        }
                    }
                    detail: root.controller.selection === "Settings"
                            ? root.controller.settingsCategory + (root.controller.settingsFocusAnchor.length > 0 ? " · " + root.controller.settingsFocusAnchor : "")
                            : ""
                }
            }
        }
    }
    Component {
        id: routedPage
        ShellRoutedPage { colors: root.colors }
    }

    // The follow confirmation line, over the bottom edge.
    Rectangle {
        objectName: "followDoneLine"
        anchors.horizontalCenter: card.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: followText.implicitWidth + 28
        height: followText.implicitHeight + 16
        radius: height / 2
        color: root.colors.surface
        border.color: root.colors.hairline
        opacity: root.controller.followUndoShown ? 1 : 0
        enabled: root.controller.followUndoShown
        // Off the accessibility tree while there is nothing to confirm.
        visible: opacity > 0
        // The folder views' confirmation line, where the application carries them.
        Loader {
            id: followText
            anchors.centerIn: parent
            readonly property string url: root.controller.pageUrl("FollowDoneLine")
            active: url.length > 0 && root.controller.followUndoShown
            source: url
        }
    }

    Popup {
        id: searchSheet
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: searchSheet }
        objectName: "searchSheet"
        modal: true
        focus: true
        // A sheet of the window: centred on the whole window (not on the content card), over a
        // dimmed window.
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 680
        height: 480
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.18) }
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.controller.closeSearch()
        onOpened: if (searchViewLoader.item && searchViewLoader.item.focusField) searchViewLoader.item.focusField()
        background: Rectangle { radius: 14; color: root.colors.background; border.color: root.colors.hairline }
        contentItem: Item {
            clip: true
            Loader {
                id: searchViewLoader
                objectName: "searchViewLoader"
                anchors.fill: parent
                active: searchSheet.opened || searchSheet.visible
                sourceComponent: root.controller.search ? searchView : searchStandIn
            }
            Component {
                id: searchView
                SearchView { search: root.controller.search; palette: root.colors }
            }
            Component {
                id: searchStandIn
                Item {
                    ShellStandInPage { anchors.fill: parent; name: "SearchView"; colors: root.colors }
                    Button {
                        objectName: "searchClose"
                        anchors.right: parent.right
                        text: ShellStrings.text("common.close")
                        Accessible.name: text
                        onClicked: root.controller.closeSearch()
                    }
                }
            }
        }
    }

    // The follow question, made the first time it is asked.
    VeltoLazyLoader {
        id: followAlertLoader
        wanted: root.controller.followQuestionPresent
        sourceComponent: VeltoDialog {
            id: followAlert
            objectName: "followAlert"
            modal: true
            focus: true
            parent: root
            width: 420
            anchors.centerIn: parent
            title: ShellStrings.text("mac.folders.follow.title")
            closePolicy: Popup.CloseOnEscape
            Component.onCompleted: if (root.controller.followQuestionPresent) open()
            onClosed: if (root.controller.followQuestionPresent) root.controller.dismissFollow()
            Label {
                width: parent ? parent.width : 360
                wrapMode: Text.WordWrap
                text: root.controller.followBody
                color: root.colors.ink
            }
            footer: VeltoDialogButtons {
                VeltoDialogButton {
                    objectName: "followNo"
                    text: ShellStrings.text("mac.folders.follow.no")
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                }
                VeltoDialogButton {
                    objectName: "followYes"
                    text: ShellStrings.text("mac.folders.follow.yes")
                    highlighted: true
                    Accessible.name: text
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                    onClicked: root.controller.answerFollow(true)
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onShowsSearchChanged() { root.controller.showsSearch ? searchSheet.open() : searchSheet.close() }
        function onFollowChanged() {
            const alert = followAlertLoader.item
            if (alert) root.controller.followQuestionPresent ? alert.open() : alert.close()
        }
    }

    // The meeting in progress, over the whole window: made after the first screen is drawn, a
    // piece per frame, as nothing shows on it until a voice note is captured.
    Loader {
        objectName: "meetingWorkspaceLayer"
        anchors.fill: parent
        asynchronous: true
        source: root.controller.pageUrl("MeetingWorkspaceLayer")
    }
}
