import QtQuick
import Velto.SignIn

// The sign-in window: sso form.
SignInStatePreview { state: "sso-required"; passkeys: false }
