import QtQuick
import Velto.SignIn

// The sign-in window: email code check.
SignInStatePreview { sampleState: "email-code-check"; passkeys: false }
