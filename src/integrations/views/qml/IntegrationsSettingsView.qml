import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations

// The connections page of the settings window: the empty line, the waiting notice, the connected
// accounts (those needing a reconnect first), every integration that can be connected, the
// calendar activity and the integrations model's last failure, 28 apart. Opening a connected
// card, or finishing a connect, writes the connection to the page's `integration`.
Column {
    id: root
    // "calendars" or "all".
    property string scope: "all"
    // The settings page (its `integration` is the selected connection).
    property QtObject page: null
    property IntegrationsPageModel model: IntegrationsEnvironment.page
    property VeltoPalette palette: VeltoTheme.current

    objectName: "integrationsSettingsView"
    spacing: 28
    Component.onCompleted: if (root.model) root.model.show()

    component SectionTitle: VeltoText {
        x: 4
        width: parent.width - 8
        font: VeltoType.relative(15, VeltoType.Semibold, "headline")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }

    VeltoText {
        objectName: "integrationsEmpty"
        visible: !root.model || root.model.empty
        width: parent.width
        text: VeltoStrings.text("mac.settings.integrations.unavailable")
        wrapMode: Text.Wrap
        color: root.palette.inkSecondary
        palette: root.palette
    }
    WaitingForBrowser {
        visible: !!root.model && root.model.waiting
        width: parent.width
        palette: root.palette
        onCancel: root.model.cancelConnect()
    }
    Column {
        objectName: "integrationsConnected"
        visible: !!root.model && root.model.connected.length > 0
        width: parent.width
        spacing: 10
        SectionTitle { text: VeltoStrings.text("mac.settings.integrations.connected") }
        IntegrationCardGrid {
            objectName: "connectedGrid"
            width: parent.width
            Accessible.role: Accessible.List
            Accessible.name: VeltoStrings.text("mac.settings.integrations.connected")
            cards: root.model ? root.model.connected : []
            palette: root.palette
            onOpen: card => { if (root.page) root.page.integration = card.id }
        }
    }
    Column {
        objectName: "integrationsAvailable"
        visible: !!root.model && !root.model.empty
        width: parent.width
        spacing: 10
        SectionTitle { text: VeltoStrings.text("mac.settings.integrations.available_apps") }
        IntegrationCardGrid {
            objectName: "availableGrid"
            width: parent.width
            Accessible.role: Accessible.List
            Accessible.name: VeltoStrings.text("mac.settings.integrations.available_apps")
            cards: root.model ? root.model.available : []
            palette: root.palette
            onOpen: card => root.model.startConnect(card.slug, root.page)
        }
    }
    Column {
        objectName: "integrationsCalendarActivity"
        visible: !!root.model && root.model.hasWorkingCalendar
        width: parent.width
        spacing: 10
        SectionTitle {
            text: VeltoStrings.text("mac.settings.integrations.calendar_activity")
            color: root.palette.ink
        }
        Rectangle {
            objectName: "calendarActivityCard"
            width: parent.width
            height: calendarStatus.implicitHeight + 32
            radius: 12
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
            CalendarStatus {
                id: calendarStatus
                x: 16
                y: 16
                width: parent.width - 32
                model: root.model
                palette: root.palette
            }
        }
    }
    IntegrationsProblem {
        width: parent.width
        message: root.model ? root.model.problem : ""
        palette: root.palette
    }
    VeltoDialog {
        id: refusal
        objectName: "integrationsRefusal"
        modal: true
        visible: !!root.model && root.model.hasRefusal
        title: root.model ? root.model.refusalName : ""
        // The title is the service's text: plain, never markup.
        header: VeltoText {
            objectName: "integrationsRefusalTitle"
            padding: 16
            bottomPadding: 0
            text: root.model ? root.model.refusalName : ""
            font: VeltoType.fixed(15, VeltoType.Semibold)
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        anchors.centerIn: Overlay.overlay
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "integrationsRefusalOK"
                text: VeltoStrings.text("common.ok")
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onClosed: if (root.model && root.model.hasRefusal) root.model.clearRefusal()
        VeltoText {
            objectName: "integrationsRefusalMessage"
            text: root.model ? root.model.refusalMessage : ""
            wrapMode: Text.Wrap
            width: 320
            palette: root.palette
        }
    }
}
