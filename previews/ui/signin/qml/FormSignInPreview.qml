import QtQuick
import Velto.SignIn

// The sign-in window: form sign in.
SignInStatePreview { sampleState: "sign-in"; passkeys: true }
