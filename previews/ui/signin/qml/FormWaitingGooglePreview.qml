import QtQuick
import Velto.SignIn

// The sign-in window: form waiting google.
SignInStatePreview { sampleState: "waiting-google"; passkeys: false }
