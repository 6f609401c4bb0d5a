import QtQuick
import Velto.Kit
import Velto.Meeting

// A meeting title that plays the erase-and-type arrival of a freshly generated title. The view
// keeps the size of the current title whatever frame shows, and reads as the whole title.
// `changeTitle`/`changeCreatedAt` are the library's last generated title of this meeting (leave
// changeCreatedAt undefined for none). `container` is the scroll view it lies in, when any.
Item {
    id: root
    property string title
    property string changeTitle
    property var changeCreatedAt: undefined
    property Flickable container: null
    property font font: VeltoType.fixed(13, VeltoType.Regular)
    property color color: VeltoTheme.current.ink
    property int maximumLineCount: 1
    readonly property bool running: reveal.running
    readonly property string shownText: reveal.shownText

    implicitWidth: natural.implicitWidth
    implicitHeight: sizer.height

    Accessible.role: Accessible.StaticText
    Accessible.name: root.title

    // At least 1 % of the view inside its scroll container's visible area.
    function visibleFraction() {
        if (!root.visible || root.width <= 0 || root.height <= 0)
            return 0
        if (!root.container)
            return 1
        void root.container.contentY
        void root.container.contentX
        const r = root.mapToItem(root.container, 0, 0, root.width, root.height)
        const w = Math.max(0, Math.min(r.x + r.width, root.container.width) - Math.max(r.x, 0))
        const h = Math.max(0, Math.min(r.y + r.height, root.container.height) - Math.max(r.y, 0))
        return (w * h) / (root.width * root.height)
    }
    readonly property bool inView: root.visibleFraction() >= 0.01

    GeneratedTitleModel {
        id: reveal
        title: root.title
        hasChange: !!root.changeCreatedAt
        changeTitle: root.changeTitle
        changeCreatedAt: root.changeCreatedAt ? root.changeCreatedAt : new Date(NaN)
        reduceMotion: AccessibilitySettings.reduceMotion
        windowVisible: probe.windowVisible
        scrollVisible: root.inView
    }
    Component.onCompleted: reveal.appeared()
    Component.onDestruction: reveal.disappeared()

    VeltoWindowVisibility {
        id: probe
        width: 0
        height: 0
    }
    Text {
        id: natural
        visible: false
        text: root.title
        textFormat: Text.PlainText
        font: root.font
    }
    Text {
        id: sizer
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        wrapMode: root.maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
        maximumLineCount: root.maximumLineCount
        elide: Text.ElideRight
        opacity: 0
        Accessible.ignored: true
    }
    Text {
        objectName: "generatedTitleText"
        x: 0
        y: 0
        width: root.width
        text: reveal.shownText
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        wrapMode: sizer.wrapMode
        maximumLineCount: root.maximumLineCount
        elide: reveal.running ? Text.ElideNone : Text.ElideRight
        Accessible.ignored: true
    }
}
