import QtQuick
import Velto.SignIn

// The sign-in window: form waiting.
SignInStatePreview { sampleState: "waiting"; passkeys: false }
