import QtQuick
import Velto.SignIn

// The sign-in window: form sign up.
SignInStatePreview { state: "sign-up"; passkeys: true }
