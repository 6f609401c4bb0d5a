import QtQuick
import Velto.Kit
import Velto.SignIn
import Velto.SignIn.Previews

// The single-sign-on sheet as it sits over the main window.
Rectangle {
    id: root
    property alias sampleState: sample.state
    color: VeltoTheme.current.background
    SignInSample { id: sample; state: "sheet" }
    Rectangle {
        anchors.centerIn: parent
        width: 400
        height: sheet.implicitHeight + 56
        radius: 14
        color: VeltoTheme.current.surface
        border.width: 1
        border.color: VeltoTheme.current.hairline
        SingleSignOnRequiredSheet {
            id: sheet
            x: 28
            y: 28
            model: sample.sheet
            message: "Your workspace requires single sign-on. Sign in again through your organisation to keep working."
        }
    }
}
