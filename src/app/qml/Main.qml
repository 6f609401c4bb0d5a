import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto.Kit
import Velto.Permissions
import Velto.Shell
import Velto.SignIn

// The main window "main": the root view's screen, the menu commands and the quit question.
ApplicationWindow {
    id: window
    objectName: "main"
    required property QtObject rootView
    required property QtObject signIn
    required property QtObject shell
    required property QtObject commands
    required property QtObject permissions
    required property QtObject texts
    // The running capture, for the live views.
    property QtObject workspace: null
    // The application's save dialog: its questions, shown by saveDialog below.
    property QtObject saveDialogs: null

    title: Qt.application.displayName
    width: 1180
    height: 760
    minimumWidth: Math.max(640, content.implicitWidth)
    minimumHeight: Math.max(480, content.implicitHeight)
    visible: true
    color: VeltoTheme.current.background

    menuBar: MenuBar {
        id: menus
        objectName: "menuBar"
        // Its menus' titles are menu items on the bus (Qt 6.4 gives each the menu bar's role).
        delegate: MenuBarItem { VeltoAccessible.role: Accessible.MenuItem }
        Menu {
            id: veltoMenu
            title: texts.text("app.menu.velto")
            // On the bus as a menu named by its title; from the keyboard it opens on its first item.
            VeltoPopupAccessible { popup: veltoMenu; name: veltoMenu.title; role: Accessible.PopupMenu }
            onOpened: if (currentIndex < 0 && window.focusBeforeMenus !== null) currentIndex = 0
            onClosed: window.menusClosed()
            Action {
                objectName: "settingsCommand"
                text: texts.text("mac.menu.commands.settings")
                shortcut: "Ctrl+,"
                onTriggered: {
                    window.menuActed = true
                    commands.trigger("settings")
                }
            }
            MenuSeparator {}
            Action {
                objectName: "closeCommand"
                text: texts.text("mac.menu.commands.close_velto")
                shortcut: "Ctrl+Q"
                onTriggered: {
                    window.menuActed = true
                    commands.requestClose()
                }
            }
        }
        Menu {
            id: fileMenu
            title: texts.text("app.menu.file")
            VeltoPopupAccessible { popup: fileMenu; name: fileMenu.title; role: Accessible.PopupMenu }
            onOpened: if (currentIndex < 0 && window.focusBeforeMenus !== null) currentIndex = 0
            onClosed: window.menusClosed()
            Instantiator {
                model: commands.recordingCommands
                delegate: MenuItem {
                    required property var modelData
                    objectName: "command." + modelData.id
                    action: Action {
                        text: modelData.title
                        shortcut: modelData.shortcut
                        enabled: modelData.enabled
                        onTriggered: {
                            window.menuActed = true
                            commands.trigger(modelData.id)
                        }
                    }
                }
                onObjectAdded: (index, object) => fileMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => fileMenu.removeItem(object)
            }
        }
    }

    // The menu bar from the keyboard: F10, or Alt alone, opens its first menu on the first item
    // (Left and Right go from menu to menu); the same key again, or Escape, closes it, and the focus
    // goes back to where it was unless a command was chosen (the command places it).
    property Item focusBeforeMenus: null
    property bool menuActed: false
    function menuShown() {
        for (let i = 0; i < menus.count; ++i)
            if (menus.menuAt(i) && menus.menuAt(i).visible) return true
        return false
    }
    function toggleMenuBar() {
        if (window.menuShown()) {
            for (let i = 0; i < menus.count; ++i)
                if (menus.menuAt(i)) menus.menuAt(i).close()
            return
        }
        const first = menus.itemAt(0)
        if (!first || !first.menu) return
        window.focusBeforeMenus = window.activeFocusItem
        window.menuActed = false
        first.triggered()
        first.menu.currentIndex = 0
    }
    function menusClosed() {
        // Moving to the next menu closes one and opens the other: judged once that has settled.
        Qt.callLater(function () {
            if (window.menuShown()) return
            const back = window.focusBeforeMenus
            window.focusBeforeMenus = null
            if (back && !window.menuActed && back.visible && back.window === window) back.forceActiveFocus(Qt.MenuBarFocusReason)
        })
    }
    VeltoMenuBarKeys { onRequested: window.toggleMenuBar() }

    Item {
        id: content
        anchors.fill: parent
        implicitWidth: loader.item ? loader.item.implicitWidth : 420
        implicitHeight: loader.item ? loader.item.implicitHeight : 320

        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: [progress, signInPage, permissionsPage, readinessPage, shellPage][rootView.screen]
            // A screen that comes takes the focus on its first heading or control (the signed-in
            // shell places it on its pages itself).
            onLoaded: if (item && sourceComponent !== shellPage) VeltoFocus.enterPage(item)
        }
    }

    Component {
        id: progress
        Item {
            implicitWidth: 420
            implicitHeight: 320
            BusyIndicator {
                objectName: "loading"
                anchors.centerIn: parent
                running: true
                Accessible.name: texts.text("app.loading")
            }
        }
    }
    // The sign-in and permission screens are read the first time one shows: a start that is
    // signed in shows its home without waiting for their views.
    Component {
        id: signInPage
        Item {
            implicitWidth: 640
            implicitHeight: 560
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource("qrc:/Velto/SignIn/AuthView.qml", { form: window.signIn.form })
                onLoaded: {
                    item.form = Qt.binding(() => window.signIn.form)
                    window.signIn.begin()
                }
            }
        }
    }
    Component {
        id: permissionsPage
        Loader {
            Component.onCompleted: setSource("qrc:/Velto/Permissions/PermissionsView.qml", { center: window.permissions })
            onLoaded: item.continued.connect(rootView.continueFromPermissions)
        }
    }
    // The floating accessibility guide, whenever a permission screen shows it.
    AccessibilityGuideHost { guide: window.permissions.accessibilityGuide }
    Component { id: readinessPage; ReadinessPage { texts: window.texts; onContinued: rootView.continueFromReadiness() } }
    Component { id: shellPage; AppShellView { controller: window.shell } }

    // The windows' questions and notices are made the first time they are asked for.
    VeltoLazyLoader {
        wanted: commands.confirmingQuit
        sourceComponent: VeltoDialog {
            id: quitDialog
            objectName: "quitDialog"
            parent: window.contentItem
            modal: true
            anchors.centerIn: parent
            visible: commands.confirmingQuit
            title: texts.text("mac.quit.recording.title")
            closePolicy: Popup.CloseOnEscape
            onRejected: commands.answerQuit(false)
            Label {
                width: 360
                wrapMode: Text.WordWrap
                text: texts.text("mac.quit.recording.message")
                color: VeltoTheme.current.inkSecondary
            }
            footer: VeltoDialogButtons {
                VeltoDialogButton {
                    objectName: "keepRecording"
                    text: texts.text("mac.quit.recording.keep")
                    highlighted: true
                    focus: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                    Accessible.name: text
                }
                VeltoDialogButton {
                    objectName: "endAndQuit"
                    text: texts.text("mac.quit.recording.end")
                    DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                    Accessible.name: text
                    onClicked: commands.answerQuit(true)
                }
            }
        }
    }

    // The start had to set an unreadable database aside: said once, over whatever screen shows.
    VeltoLazyLoader {
        wanted: rootView.databaseNotice.length > 0
        sourceComponent: Popup {
            id: databaseNotice
            // On the accessibility bus: named by its first heading.
            VeltoPopupAccessible { popup: databaseNotice }
            objectName: "databaseNotice"
            parent: window.contentItem
            modal: true
            anchors.centerIn: parent
            width: Math.min(440, window.width - 48)
            padding: 24
            visible: rootView.databaseNotice.length > 0
            closePolicy: Popup.CloseOnEscape
            onClosed: rootView.dismissDatabaseNotice()
            background: Rectangle {
                radius: 14
                color: VeltoTheme.current.surface
                border.width: 1
                border.color: VeltoTheme.current.hairline
            }
            Column {
                width: parent.width
                spacing: 12
                VeltoText {
                    width: parent.width
                    text: texts.text("mac.database.set_aside.title")
                    font: VeltoType.fixed(15, VeltoType.Semibold)
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    Accessible.role: Accessible.Heading
                }
                // The file's path is shown as it is (the kit's text is never read as markup).
                VeltoText {
                    width: parent.width
                    text: rootView.databaseNotice
                    color: VeltoTheme.current.inkSecondary
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    elide: Text.ElideNone
                }
                Item {
                    width: parent.width
                    height: ok.implicitHeight
                    VeltoProminentButton {
                        id: ok
                        objectName: "databaseNoticeOk"
                        anchors.right: parent.right
                        text: texts.text("common.ok")
                        minWidth: 64
                        focus: true
                        onClicked: databaseNotice.close()
                    }
                }
            }
        }
    }

    // A later start was given a link it could not pass on: said at the top of the window, which
    // stays usable beneath it (not modal: presses reach the pages) until the person closes it.
    VeltoLazyLoader {
        wanted: rootView.linkNotice.length > 0
        sourceComponent: Popup {
            id: linkNotice
            VeltoPopupAccessible { popup: linkNotice }
            objectName: "linkNotice"
            parent: window.contentItem
            modal: false
            x: Math.round((parent.width - width) / 2)
            y: 16
            width: Math.min(460, window.width - 48)
            padding: 16
            visible: rootView.linkNotice.length > 0
            closePolicy: Popup.CloseOnEscape
            onClosed: rootView.dismissLinkNotice()
            background: Rectangle {
                radius: 12
                color: VeltoTheme.current.surface
                border.width: 1
                border.color: VeltoTheme.current.hairline
            }
            RowLayout {
                width: parent.width
                spacing: 12
                Column {
                    Layout.fillWidth: true
                    spacing: 6
                    VeltoText {
                        width: parent.width
                        text: texts.text("mac.links.dropped.title")
                        font: VeltoType.fixed(13, VeltoType.Semibold)
                        wrapMode: Text.WordWrap
                        elide: Text.ElideNone
                        Accessible.role: Accessible.Heading
                    }
                    VeltoText {
                        width: parent.width
                        text: rootView.linkNotice
                        color: VeltoTheme.current.inkSecondary
                        wrapMode: Text.WordWrap
                        elide: Text.ElideNone
                    }
                }
                VeltoSecondaryButton {
                    objectName: "linkNoticeClose"
                    Layout.alignment: Qt.AlignTop
                    text: texts.text("common.close")
                    onClicked: linkNotice.close()
                }
            }
        }
    }

    // Over the main window while the signed-in workspace requires single sign-on; closing it from
    // its own side (Escape) puts the prompt off.
    VeltoLazyLoader {
        id: singleSignOn
        wanted: rootView.singleSignOnSheet
        sourceComponent: Popup {
            id: singleSignOnPopup
            // On the accessibility bus: named by its first heading.
            VeltoPopupAccessible { popup: singleSignOnPopup }
            objectName: "singleSignOnPopup"
            parent: window.contentItem
            modal: true
            anchors.centerIn: parent
            padding: 28
            Component.onCompleted: if (rootView.singleSignOnSheet) open()
            closePolicy: Popup.CloseOnEscape
            onOpened: window.signIn.sheet.reset()
            onClosed: if (rootView.singleSignOnSheet) rootView.closeSingleSignOnSheet()
            background: Rectangle {
                radius: 14
                color: VeltoTheme.current.surface
                border.width: 1
                border.color: VeltoTheme.current.hairline
            }
            Loader {
                Component.onCompleted: setSource("qrc:/Velto/SignIn/SingleSignOnRequiredSheet.qml",
                                                 { model: window.signIn.sheet, message: rootView.singleSignOnMessage })
                onLoaded: item.message = Qt.binding(() => rootView.singleSignOnMessage)
            }
        }
    }
    Connections {
        target: rootView
        function onSingleSignOnChanged() {
            if (!singleSignOn.item) return
            if (rootView.singleSignOnSheet) singleSignOn.item.open()
            else singleSignOn.item.close()
        }
    }

    // Where an export or a recording is saved: the desktop's chooser where it has one, Qt's own
    // dialog inside this window otherwise.
    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        property int request: 0
        fileMode: FileDialog.SaveFile
        acceptLabel: texts.text("common.save")
        onAccepted: if (window.saveDialogs) window.saveDialogs.accept(saveDialog.request, saveDialog.selectedFile,
                                                                       saveDialog.currentFolder)
        onRejected: if (window.saveDialogs) window.saveDialogs.reject(saveDialog.request)
    }
    Connections {
        target: window.saveDialogs
        function onRequested() {
            const asked = window.saveDialogs
            saveDialog.close()
            saveDialog.request = asked.request
            saveDialog.title = asked.title
            saveDialog.nameFilters = asked.nameFilters
            saveDialog.defaultSuffix = asked.defaultSuffix
            saveDialog.currentFolder = asked.folder
            saveDialog.selectedFile = asked.suggestedFile
            saveDialog.open()
        }
    }
    // A file of that name is there: replaced only when the person says so; Cancel chooses again.
    VeltoDialog {
        id: replaceDialog
        objectName: "replaceFileDialog"
        readonly property bool asking: window.saveDialogs !== null && window.saveDialogs.replacing !== ""
        alert: true
        title: window.saveDialogs ? window.saveDialogs.replaceTitle : ""
        accessibleDescription: window.saveDialogs ? window.saveDialogs.replaceMessage : ""
        modal: true
        focus: true
        width: 420
        anchors.centerIn: parent
        closePolicy: Popup.CloseOnEscape
        visible: asking
        onClosed: if (asking) window.saveDialogs.declineReplace(saveDialog.request)
        Label {
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: replaceDialog.accessibleDescription
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "replaceFileCancel"
                text: texts.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            VeltoDialogButton {
                objectName: "replaceFileConfirm"
                text: texts.text("mac.export.replace.replace")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: window.saveDialogs.confirmReplace(saveDialog.request)
            }
        }
    }
    Component.onCompleted: if (window.saveDialogs) window.saveDialogs.attach()
    Component.onDestruction: if (window.saveDialogs) window.saveDialogs.detach()
}
