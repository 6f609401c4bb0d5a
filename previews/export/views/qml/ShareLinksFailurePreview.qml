import QtQuick
import Velto.Kit
import Velto.Export

// The share-links sheet of a meeting whose links are: failure.
Rectangle {
    width: 640
    height: 560
    color: VeltoTheme.current.canvas
    ShareLinksSheet {
        x: 40
        y: 32
        meetingId: "failure"
    }
}
