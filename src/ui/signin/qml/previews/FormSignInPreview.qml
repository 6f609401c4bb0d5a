import QtQuick
import Velto.SignIn

// The sign-in window: form sign in.
SignInStatePreview { state: "sign-in"; passkeys: true }
