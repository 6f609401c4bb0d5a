import QtQuick
import Velto.SignIn

// The sign-in window: form sign up.
SignInStatePreview { sampleState: "sign-up"; passkeys: true }
