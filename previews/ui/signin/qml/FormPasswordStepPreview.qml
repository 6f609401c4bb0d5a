import QtQuick
import Velto.SignIn

// The sign-in window: form password step.
SignInStatePreview { sampleState: "password-step"; passkeys: false }
