#pragma once
// A live panel controller over a recorder on its fakes, with its real window and view, on a
// hot-key back end and screens the test chooses.
#include "recorder/InMeetingFixture.h"

#include "core/Preferences.h"
#include "platform/hotkeys/FakeHotKeys.h"
#include "ui/live/HotKeyCenter.h"
#include "ui/live/LivePanelController.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

namespace velto::ui::live::testing {

class LivePanelTest : public recorder::testing::InMeetingTest {
protected:
    core::Preferences preferences;
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    std::unique_ptr<LivePanelLayout> layout;
    std::unique_ptr<HotKeyCenter> hotKeys;
    platform::hotkeys::FakeHotKeys* keys = nullptr;
    std::unique_ptr<LivePanelController> controller;
    QPoint pointer{0, 0};
    // One 1440 × 900 screen with a 30-point bar on top, unless a test says otherwise.
    std::vector<geometry::ScreenArea> screens{{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870)}};
    bool useFakeKeys = true;
    std::unique_ptr<platform::hotkeys::ClickMonitor> noMonitor;

    void SetUp() override {
        InMeetingTest::SetUp();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [] {});
    }
    void TearDown() override {
        controller.reset();
        hotKeys.reset();
        layout.reset();
        workspace.reset();
        InMeetingTest::TearDown();
    }
    LivePanelController& make() {
        layout = std::make_unique<LivePanelLayout>(preferences);
        LivePanelController::Desktop desktop;
        desktop.pointer = [this] { return pointer; };
        desktop.screens = [this] { return screens; };
        if (useFakeKeys) {
            hotKeys = std::make_unique<HotKeyCenter>([this] {
                auto made = std::make_unique<platform::hotkeys::FakeHotKeys>();
                keys = made.get();
                return made;
            });
            desktop.hotKeys = hotKeys.get();
            desktop.clickMonitor = [](platform::hotkeys::ClickHandler) { return std::unique_ptr<platform::hotkeys::ClickMonitor>(); };
        }
        controller = std::make_unique<LivePanelController>(*recorder, *workspace, *layout, nullptr, nullptr, desktop);
        return *controller;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    [[nodiscard]] QRect frame() const { return controller->frame(); }
    static platform::hotkeys::KeyCombination row(int number) {
        return LivePanelController::panelCombinations()[size_t(number - 1)];
    }
};

}  // namespace velto::ui::live::testing
