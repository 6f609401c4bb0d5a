import QtQuick
import Velto.SignIn

// The sign-in window: form waiting.
SignInStatePreview { state: "waiting"; passkeys: false }
