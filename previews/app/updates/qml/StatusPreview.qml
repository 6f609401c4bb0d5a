import QtQuick
import Velto.Kit
import Velto.Updates

// The standard window while an update downloads.
UpdateStatusView {
    width: 420
    driver: QtObject {
        property string phase: "downloading"
        property string title: "Downloading the update…"
        property string message: ""
        property real progress: 0.42
        property bool canSkip: false
        function accept() {}
        function decline() {}
        function skip() {}
    }
}
