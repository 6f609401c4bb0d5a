import QtQuick
import Velto.SignIn

// The sign-in window: sso form.
SignInStatePreview { sampleState: "sso-required"; passkeys: false }
