import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// A sign-in form as the screens build it, for previews.
ColumnLayout {
    id: form
    property VeltoPalette palette: VeltoTheme.current
    spacing: 24
    Layout.fillWidth: true

    AuthTitle {
        palette: form.palette
        title: "Welcome back to Velto"
    }
    AuthField {
        palette: form.palette
        title: "E-mail"
        focused: true
        requestFocus: function () { email.forceActiveFocus() }
        AuthTextField {
            id: email
            colors: form.palette
            placeholderText: "name@company.com"
            text: "ada@example.com"
        }
    }
    AuthField {
        palette: form.palette
        title: "Password"
        requestFocus: function () { password.forceActiveFocus() }
        AuthTextField {
            id: password
            colors: form.palette
            secure: true
            text: "correct horse"
        }
    }
    VeltoProminentButton {
        Layout.fillWidth: true
        fillsWidth: true
        palette: form.palette
        text: "Continue"
    }
}
