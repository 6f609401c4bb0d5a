import QtQuick
import Velto.SignIn

// The sign-in window: sso waiting.
SignInStatePreview { sampleState: "sso-waiting"; passkeys: false }
