import QtQuick
import Velto.SignIn

// The sign-in window: two step recovery.
SignInStatePreview { state: "two-step-recovery"; passkeys: false }
