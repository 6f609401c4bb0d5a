import QtQuick
import Velto.Kit

// Where the bulk bar of select mode goes, in place of the title; until the bulk filing views fill
// it, the number of selected meetings.
VeltoText {
    property int count: 0
    objectName: "bulkBarSlot"
    text: count > 0 ? String(count) : ""
    font: VeltoType.fixed(13, VeltoType.Medium)
    color: palette.inkSecondary
}
