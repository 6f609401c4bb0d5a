import QtQuick
import Velto.SignIn

// The sign-in window: email code ask.
SignInStatePreview { state: "email-code-ask"; passkeys: false }
