import QtQuick
import Velto.SignIn

// The sign-in frame in a narrow window: the card alone.
AuthPresentation {
    SampleSignInForm {}
}
