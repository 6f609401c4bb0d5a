import QtQuick
import Velto.SignIn

// The sign-in window: two step app.
SignInStatePreview { state: "two-step-passkey"; passkeys: true }
