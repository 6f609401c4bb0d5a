import QtQuick
import Velto.Kit

// A small preview of an image attachment: its signed link is asked for each time the thumbnail
// shows (the turn's model answers from the client's link cache), and the picture loads from it;
// until then, or when it cannot load, the attachment's glyph.
Item {
    id: root
    property var model: null      // AskTurnFilesModel
    property var chip: null       // one of its chips
    property color color: VeltoTheme.current.inkSecondary
    Accessible.ignored: true

    // Only a shown thumbnail asks for its link: each time it is shown.
    property bool active: true
    function load() { if (root.active && root.model && root.chip && root.chip.id) root.model.loadThumbnail(root.chip.id) }
    Component.onCompleted: root.load()
    onActiveChanged: root.load()

    Image {
        id: picture
        objectName: "askThumbnailImage"
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        source: root.active && root.model && root.chip && root.model.thumbnailRevision >= 0 ? root.model.thumbnailUrl(root.chip.id) : ""
        visible: picture.status === Image.Ready
    }
    AskFileGlyph {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        systemName: root.chip ? root.chip.plainGlyph : "photo"
        color: root.color
    }
}
