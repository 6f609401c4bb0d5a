import QtQuick
import Velto.Kit
import Velto.SignIn
import Velto.SignIn.Previews

// The e-mail verification reminder as the home page shows it: sheet.
Rectangle {
    color: VeltoTheme.current.background
    VerificationFixture { id: fixture; state: "sheet" }
    VerificationReminder {
        x: 40; y: 40
        width: parent.width - 80
        model: fixture.model
    }
}
