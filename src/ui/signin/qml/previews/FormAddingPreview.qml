import QtQuick
import Velto.SignIn

// The sign-in window: form adding.
SignInStatePreview { state: "adding"; passkeys: false }
