import QtQuick
import Velto.SignIn

// The sign-in window: form password step.
SignInStatePreview { state: "password-step"; passkeys: false }
