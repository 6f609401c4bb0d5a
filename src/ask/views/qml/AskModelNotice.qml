import QtQuick
import Velto.Kit
import Velto.Ask

// The current model's message when the service marks it unavailable, as the service sent it;
// nothing otherwise.
VeltoText {
    id: root
    objectName: "askModelNotice"
    property var session: null
    property int revision: 0
    readonly property string message: root.revision >= 0 && root.session ? AskEnvironment.unavailableModelMessage(root.session) : ""
    visible: root.message !== ""
    text: root.message
    wrapMode: Text.Wrap
    elide: Text.ElideNone
    font: VeltoType.style("caption")
    color: VeltoTheme.current.warningInk
    Connections {
        target: root.session
        function onModelChanged() { root.revision += 1 }
        function onModelsChanged() { root.revision += 1 }
    }
}
