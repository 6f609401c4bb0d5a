import QtQuick
import Velto.SignIn

// The sign-in window: form adding.
SignInStatePreview { sampleState: "adding"; passkeys: false }
