import QtQuick
import Velto.SignIn

// The sign-in window: two step app.
SignInStatePreview { sampleState: "two-step-passkey"; passkeys: true }
