import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.SignIn
import Velto.Home

// The home page: one scrolling column, at most 900 wide and centred, with the verification
// reminder, the greeting, the agenda and the meeting timeline (its problem line, its header with
// the kind filters and Select or Done, the filter-empty note, the day sections or the empty state,
// and load more). The column fades in and rises 8 pt each time the page appears, unless motion is
// reduced. Every action goes to the page's model.
Rectangle {
    id: root
    property HomeModel model: HomeEnvironment.model
    // The e-mail verification reminder's model while the address waits for its confirmation.
    property VerificationReminderModel verification: HomeEnvironment.verificationHost ? HomeEnvironment.verificationHost.reminder : null
    property VeltoPalette palette: VeltoTheme.current
    // Previews show the page as it ends up, without its entrance.
    property bool animated: true
    readonly property bool still: AccessibilitySettings.reduceMotion || !root.animated
    readonly property bool shown: root.model !== null && root.model.appeared
    readonly property real columnWidth: Math.max(0, Math.min(900, width - 72))
    readonly property real columnX: Math.round((width - columnWidth) / 2)

    objectName: "homeView"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: root.model ? root.model.title : ""

    onWidthChanged: root.measure()
    onHeightChanged: root.measure()
    function measure() { if (root.model && width > 0 && height > 0) root.model.agenda.availableSize = Qt.size(width, height) }
    Component.onCompleted: {
        if (root.model) root.model.appear()
        root.measure()
    }
    Component.onDestruction: if (root.model) root.model.disappear()

    Shortcut {
        sequence: "Escape"
        enabled: root.model !== null && root.model.selecting && root.model.hasCards
        onActivated: root.model.leaveSelectMode()
    }

    // The column exists only with a model (a page outliving its model shows nothing).
    Loader {
        anchors.fill: parent
        active: root.model !== null
        sourceComponent: column
    }

    // The result of a filing, 72 above the page's bottom edge, and the row menu's dialogs.
    Loader {
        anchors.fill: parent
        z: 2
        active: root.model !== null
        sourceComponent: Item {
            HomeBulkToast {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 72
                bulk: root.model.bulk
                palette: root.palette
            }
            // The dialogs are made the first time the menu asks for them.
            VeltoLazyLoader {
                wanted: root.model.bulk.renameModel.isPresented || root.model.bulk.renameModel.hasFailure
                sourceComponent: RenameMeetingAlert {
                    model: root.model.bulk.renameModel
                    palette: root.palette
                }
            }
            VeltoLazyLoader {
                id: deleteLoader
                wanted: root.model.bulk.deleting
                sourceComponent: DeleteMeetingDialog {
                    model: root.model.bulk.deleteModel
                    palette: root.palette
                    isPresented: root.model.bulk.deleting
                    onIsPresentedChanged: if (!isPresented && root.model.bulk.deleting) root.model.bulk.dismissDelete()
                }
            }
            Connections {
                target: root.model.bulk
                function onDialogsChanged() { if (deleteLoader.item) deleteLoader.item.isPresented = root.model.bulk.deleting }
            }
        }
    }

    Component {
        id: column
    ListView {
        id: list
        objectName: "timelineList"
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model ? root.model.entries : []
        // The list's top follows its header while the page has not been scrolled: a header that
        // grows (the agenda's events arriving, the verification reminder) would otherwise push
        // the date line over the page's top edge, since the list keeps its first row in place.
        property bool atTop: true
        onContentYChanged: list.atTop = list.contentY <= list.originY + 0.5
        onOriginYChanged: if (list.atTop) list.contentY = list.originY
        opacity: root.shown ? 1 : 0
        Behavior on opacity {
            enabled: !root.still && root.shown
            NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
        }
        transform: Translate {
            y: root.shown || root.still ? 0 : 8
            Behavior on y {
                enabled: !root.still && root.shown
                NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
            }
        }
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: root.model ? root.model.title : ""
        }

        header: Item {
            width: list.width
            height: top.implicitHeight + 28
            Column {
                id: top
                x: root.columnX
                y: 28
                width: root.columnWidth
                spacing: 28

                // Made only for an address that waits for its confirmation.
                VeltoLazyLoader {
                    objectName: "verificationReminder"
                    width: parent.width
                    wanted: visible
                    visible: root.verification !== null && !root.verification.verified
                    sourceComponent: VerificationReminder {
                        model: root.verification
                        palette: root.palette
                    }
                }
                HomeGreeting {
                    width: parent.width
                    dateLine: root.model.dateLine
                    greeting: root.model.greeting
                    palette: root.palette
                }
                HomeAgendaCard {
                    width: parent.width
                    agenda: root.model.agenda
                    palette: root.palette
                }
                Column {
                    width: parent.width
                    spacing: 18

                    VeltoText {
                        objectName: "timelineProblem"
                        width: parent.width
                        visible: root.model.problem.length > 0
                        text: root.model.problem
                        wrapMode: Text.WordWrap
                        font: VeltoType.style("caption")
                        color: root.palette.warningInk
                        palette: root.palette
                    }
                    Item {
                        objectName: "timelineHeader"
                        width: parent.width
                        height: 44
                        VeltoText {
                            objectName: "timelineTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            opacity: root.model.selecting ? 0 : 1
                            visible: opacity > 0
                            Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 240; easing.type: Easing.InOutQuad } }
                            text: VeltoStrings.text("mac.conversations.filter.recent")
                            font: VeltoType.relative(19, VeltoType.Semibold, "headline")
                            color: root.palette.ink
                            palette: root.palette
                            Accessible.role: Accessible.Heading
                        }
                        // Made the first time the timeline is selected from.
                        VeltoLazyLoader {
                            anchors.verticalCenter: parent.verticalCenter
                            wanted: root.model.selecting
                            opacity: root.model.selecting ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 240; easing.type: Easing.InOutQuad } }
                            sourceComponent: HomeBulkBar {
                                bulk: root.model.bulk
                                palette: root.palette
                            }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            VeltoConversationFilters {
                                id: filters
                                objectName: "conversationFilters"
                                anchors.verticalCenter: parent.verticalCenter
                                palette: root.palette
                                onSelectionChanged: if (root.model.conversationFilter !== selection) root.model.conversationFilter = selection
                            }
                            // The model's filter wins again after each press (the control writes its own selection).
                            Binding {
                                target: filters
                                property: "selection"
                                value: root.model.conversationFilter
                            }
                            VeltoButton {
                                id: selectButton
                                objectName: root.model.selecting ? "doneButton" : "selectButton"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.model.hasCards
                                kind: VeltoButtons.Secondary
                                size: VeltoButtons.Compact
                                text: VeltoStrings.text(root.model.selecting ? "common.done" : "mac.home.select")
                                palette: root.palette
                                Accessible.description: root.model.selecting ? "" : VeltoStrings.text("mac.home.select_help")
                                ToolTip.visible: hovered && !root.model.selecting
                                ToolTip.delay: 700
                                ToolTip.text: VeltoStrings.text("mac.home.select_help")
                                onClicked: root.model.selecting ? root.model.leaveSelectMode() : root.model.enterSelectMode()
                            }
                        }
                    }
                    Column {
                        objectName: "filterEmptyNote"
                        visible: root.model.filterEmpty
                        width: parent.width
                        spacing: 8
                        topPadding: 18
                        bottomPadding: 18
                        VeltoText {
                            text: VeltoStrings.text("mac.conversations.filter.empty")
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                        VeltoQuietButton {
                            objectName: "filterResetButton"
                            text: VeltoStrings.text("mac.conversations.filter.reset")
                            color: root.palette.ink
                            minWidth: 44
                            palette: root.palette
                            onClicked: root.model.resetConversationFilter()
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: entryItem
            required property var modelData
            required property int index
            readonly property bool isDay: modelData.kind === "day"
            readonly property real gap: isDay ? (index === 0 ? 0 : 22) : (index > 0 && list.model[index - 1].kind === "day" ? 10 : 8)
            width: list.width
            height: gap + (isDay ? dayHeading.height : card.implicitHeight)

            Item {
                id: dayHeading
                visible: entryItem.isDay
                x: root.columnX + 4
                y: entryItem.gap
                width: root.columnWidth - 8
                height: dayLabel.implicitHeight
                VeltoText {
                    id: dayLabel
                    objectName: "dayLabel"
                    text: entryItem.isDay ? entryItem.modelData.label.toUpperCase() : ""
                    font.family: VeltoType.fontName(VeltoType.Semibold)
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: root.palette.inkTertiary
                    palette: root.palette
                    Accessible.role: Accessible.Heading
                }
                Rectangle {
                    anchors.left: dayLabel.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: dayLabel.verticalCenter
                    height: 1
                    color: root.palette.hairlineSoft
                }
            }
            Loader {
                id: card
                active: !entryItem.isDay
                x: root.columnX
                y: entryItem.gap
                width: root.columnWidth
                readonly property real implicitHeight: item ? item.implicitHeight : 0
                sourceComponent: HomeMeetingCard {
                    width: root.columnWidth
                    entry: entryItem.modelData
                    model: root.model
                    container: list
                }
            }
        }

        footer: Item {
            width: list.width
            height: bottom.implicitHeight + 120
            Column {
                id: bottom
                x: root.columnX
                width: root.columnWidth
                spacing: 18
                topPadding: 18

                VeltoText {
                    objectName: "topicEmpty"
                    visible: !root.model.hasCards && root.model.topicSelected
                    text: root.model.emptyText
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                // Three states of a timeline with no card, each its own: the list still coming
                // (a spinner and its line), the list that failed (its failure and Try again, at
                // the top, where the default window shows them above the floating Ask bar), and
                // the empty list (the illustration and its line).
                Row {
                    objectName: "timelineLoading"
                    visible: root.model.listLoading && !root.model.hasCards && !root.model.topicSelected
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 12
                    spacing: 10
                    BusyIndicator {
                        running: parent.visible
                        width: 16
                        height: 16
                        anchors.verticalCenter: loadingText.verticalCenter
                        Accessible.ignored: true
                    }
                    VeltoText {
                        id: loadingText
                        objectName: "timelineLoadingText"
                        text: VeltoStrings.text("mac.home.timeline.loading")
                        font: VeltoType.fixed(14, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                Column {
                    objectName: "timelineEmpty"
                    readonly property bool failed: root.model.listFailure.length > 0
                    visible: !root.model.hasCards && !root.model.topicSelected && !root.model.listLoading
                    width: parent.width
                    height: failed ? implicitHeight : 300 + 12
                    topPadding: failed ? 12 : 12 + 60
                    spacing: 12
                    Image {
                        visible: !parent.failed
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/Velto/Home/images/ConversationEmpty.svg"
                        sourceSize: Qt.size(180, 120)
                        width: 180
                        height: 120
                        fillMode: Image.PreserveAspectFit
                        opacity: 0.78
                        Accessible.ignored: true
                    }
                    VeltoText {
                        objectName: "timelineEmptyText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 48)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        // A list that did not load says so; it is not an empty one.
                        text: root.model.listFailure.length > 0 ? root.model.listFailure
                                                                : VeltoStrings.text("mac.home.timeline.empty")
                        font: VeltoType.fixed(14, VeltoType.Regular)
                        color: root.model.listFailure.length > 0 ? root.palette.warningInk : root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoSecondaryButton {
                        objectName: "timelineRetryButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.model.listFailure.length > 0
                        color: root.palette.ink
                        text: VeltoStrings.text("mac.home.timeline.retry")
                        palette: root.palette
                        onClicked: root.model.retryList()
                    }
                }
                VeltoSecondaryButton {
                    objectName: "loadMoreButton"
                    visible: root.model.showsLoadMore
                    width: parent.width
                    fillsWidth: true
                    minWidth: 44
                    color: root.palette.ink
                    text: VeltoStrings.text("mac.home.timeline.load_more")
                    palette: root.palette
                    onClicked: root.model.loadMore()
                }
            }
        }
    }
}
}
