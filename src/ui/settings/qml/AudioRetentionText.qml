import QtQuick
import Velto.Kit
import Velto.Settings

// The sentence under the record-audio switch on what happens to recorded audio; it changes as
// soon as the switch does.
VeltoText {
    id: root
    property AudioRetention retention: SettingsRowsEnvironment.audioRetention

    objectName: "audioRetentionText"
    width: parent ? parent.width : 400
    wrapMode: Text.Wrap
    elide: Text.ElideNone
    horizontalAlignment: Text.AlignLeft
    text: root.retention ? root.retention.statement : ""
    font: VeltoType.fixed(13, VeltoType.Regular)
    color: root.palette.inkSecondary
}
