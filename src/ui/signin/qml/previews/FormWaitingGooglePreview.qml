import QtQuick
import Velto.SignIn

// The sign-in window: form waiting google.
SignInStatePreview { state: "waiting-google"; passkeys: false }
