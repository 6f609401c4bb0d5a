import QtQuick
import QtQuick.Window
import QtTest
import Velto.Kit

Item {
    id: stage
    width: 400
    height: 300

TestCase {
    name: "WindowVisibility"
    when: windowShown

    Component {
        id: windowComponent
        Window { width: 160; height: 120; visible: true }
    }
    Component {
        id: observerComponent
        VeltoWindowVisibility {}
    }
    Component {
        id: spyComponent
        SignalSpy { signalName: "reported" }
    }

    function lastReport(spy) { return spy.signalArguments[spy.count - 1][0] }

    function shownWindow() {
        const w = createTemporaryObject(windowComponent, stage)
        tryVerify(() => w.visible && w.visibility !== Window.Hidden, 5000)
        return w
    }

    function test_neverPlacedNeverReports() {
        const observer = createTemporaryObject(observerComponent, null)
        const spy = createTemporaryObject(spyComponent, stage, { target: observer })
        wait(50)
        compare(spy.count, 0)
        compare(observer.windowVisible, true)
    }

    function test_minimiseAndRestore() {
        const w = shownWindow()
        const observer = createTemporaryObject(observerComponent, w.contentItem)
        const spy = createTemporaryObject(spyComponent, stage, { target: observer })
        tryVerify(() => spy.count > 0 && lastReport(spy) === true, 5000)
        w.showMinimized()
        tryVerify(() => lastReport(spy) === false, 5000)
        compare(observer.windowVisible, false)
        w.showNormal()
        tryVerify(() => lastReport(spy) === true, 5000)
        compare(observer.windowVisible, true)
        w.hide()
        tryVerify(() => lastReport(spy) === false, 5000)
    }

    function test_removalReportsFalseOnce() {
        const w = shownWindow()
        const observer = createTemporaryObject(observerComponent, w.contentItem)
        const spy = createTemporaryObject(spyComponent, stage, { target: observer })
        tryVerify(() => spy.count > 0 && lastReport(spy) === true, 5000)
        wait(100)
        const before = spy.count
        const registrations = observer.registrations()
        observer.parent = null
        tryVerify(() => spy.count > before, 5000)
        wait(100)
        compare(spy.count, before + 1)
        compare(lastReport(spy), false)
        compare(observer.observedWindow, null)
        compare(observer.registrations(), registrations - 1)
    }

    function test_movingToAnotherWindowKeepsOneRegistration() {
        const first = shownWindow()
        const second = shownWindow()
        const observer = createTemporaryObject(observerComponent, null)
        const start = observer.registrations()
        observer.parent = first.contentItem
        compare(observer.registrations(), start + 1)
        compare(observer.observedWindow, first)
        const spy = createTemporaryObject(spyComponent, stage, { target: observer })
        observer.parent = second.contentItem
        compare(observer.registrations(), start + 1)
        compare(observer.observedWindow, second)
        tryVerify(() => spy.count > 0 && lastReport(spy) === true, 5000)
        // Only the new window is followed.
        first.showMinimized()
        wait(100)
        compare(lastReport(spy), true)
        second.showMinimized()
        tryVerify(() => lastReport(spy) === false, 5000)
    }
}
}
