import QtQuick
import Velto.SignIn

// The sign-in window: email code check.
SignInStatePreview { state: "email-code-check"; passkeys: false }
