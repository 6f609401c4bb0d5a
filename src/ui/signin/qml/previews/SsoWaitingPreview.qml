import QtQuick
import Velto.SignIn

// The sign-in window: sso waiting.
SignInStatePreview { state: "sso-waiting"; passkeys: false }
