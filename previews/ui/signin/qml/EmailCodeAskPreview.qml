import QtQuick
import Velto.SignIn

// The sign-in window: email code ask.
SignInStatePreview { sampleState: "email-code-ask"; passkeys: false }
