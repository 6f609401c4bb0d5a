import QtQuick
import Velto.SignIn

// The sign-in window: two step recovery.
SignInStatePreview { sampleState: "two-step-recovery"; passkeys: false }
