import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Testing

// Each test here must fail under the harness; CTest runs them one by one and expects the failure.
Item {
    width: 200
    height: 100

    Button {
        id: unnamed
        objectName: "unnamedButton"
        width: 40
        height: 30
    }

TestCase {
    name: "HarnessFailures"
    when: windowShown

    function test_warning() {
        console.warn("a deliberate warning")
    }

    function test_unnamedButton() {
        VeltoTest.verifyAccessible(unnamed)
    }
}
}
