import QtQuick
import Velto.SignIn
import Velto.SignIn.Previews

// The sign-in window in one sample state (SignInSample), settled for a still picture.
AuthView {
    id: root
    property alias sampleState: sample.state
    property alias passkeys: sample.passkeys
    artworkEntrance: false
    form: sample.form
    SignInSample { id: sample }
}
