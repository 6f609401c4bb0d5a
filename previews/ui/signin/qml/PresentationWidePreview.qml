import QtQuick
import Velto.SignIn

// The sign-in frame in a wide window: the artwork beside the card.
AuthPresentation {
    artworkEntrance: false
    SampleSignInForm {}
}
