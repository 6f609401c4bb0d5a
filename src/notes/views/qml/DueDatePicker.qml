import QtQuick
import QtQuick.Controls
import Velto.Kit

// A date-only picker (the controls have none): a month's grid of days with the previous and next
// months beside its title. Choosing a day sets `date` (its local midnight) and emits picked.
Column {
    id: root
    property date date: new Date()
    property VeltoPalette palette: VeltoTheme.current
    property int shownMonth: root.date.getMonth()
    property int shownYear: root.date.getFullYear()
    signal picked(date day)

    spacing: 6
    onDateChanged: {
        root.shownMonth = root.date.getMonth()
        root.shownYear = root.date.getFullYear()
    }

    function step(months) {
        const next = new Date(root.shownYear, root.shownMonth + months, 1)
        root.shownMonth = next.getMonth()
        root.shownYear = next.getFullYear()
    }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }

    Row {
        spacing: 4
        VeltoIconButton {
            objectName: "dueDatePreviousMonth"
            systemName: "chevron.left"
            kind: VeltoButtons.Quiet
            visualSize: 24
            accessibleName: VeltoStrings.text("mac.home.notes.owner.previous_month")
            palette: root.palette
            onClicked: root.step(-1)
        }
        VeltoText {
            objectName: "dueDateMonth"
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            horizontalAlignment: Text.AlignHCenter
            text: Qt.locale().standaloneMonthName(root.shownMonth) + " " + root.shownYear
            font: VeltoType.fixed(13, VeltoType.Semibold)
            palette: root.palette
        }
        VeltoIconButton {
            objectName: "dueDateNextMonth"
            systemName: "chevron.right"
            kind: VeltoButtons.Quiet
            visualSize: 24
            accessibleName: VeltoStrings.text("mac.home.notes.owner.next_month")
            palette: root.palette
            onClicked: root.step(1)
        }
    }
    DayOfWeekRow {
        width: grid.width
        locale: grid.locale
        delegate: VeltoText {
            required property string shortName
            text: shortName
            horizontalAlignment: Text.AlignHCenter
            font: VeltoType.fixed(11, VeltoType.Medium)
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
    MonthGrid {
        id: grid
        objectName: "dueDateGrid"
        width: 7 * 32
        month: root.shownMonth
        year: root.shownYear
        locale: Qt.locale()
        delegate: Rectangle {
            id: day
            required property var model
            readonly property bool isChosen: root.sameDay(day.model.date, root.date)
            objectName: "dueDay." + day.model.year + "-" + (day.model.month + 1) + "-" + day.model.day
            implicitWidth: 32
            implicitHeight: 28
            radius: 6
            color: day.isChosen ? root.palette.accent : "transparent"
            opacity: day.model.month === grid.month ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: day.model.date.toLocaleDateString(Qt.locale(), Locale.LongFormat)
            Accessible.onPressAction: grid.clicked(day.model.date)
            VeltoText {
                anchors.centerIn: parent
                text: day.model.day
                color: day.isChosen ? "white" : root.palette.ink
                font: VeltoType.fixed(12, day.model.today ? VeltoType.Bold : VeltoType.Regular)
                palette: root.palette
            }
        }
        onClicked: chosen => {
            root.date = new Date(chosen.getFullYear(), chosen.getMonth(), chosen.getDate())
            root.picked(root.date)
        }
    }
}
