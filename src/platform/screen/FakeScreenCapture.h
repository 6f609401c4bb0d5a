#pragma once
// Stand-ins for the screen in tests: a grabber that hands out a given picture or fails, windows
// that count their hiding, a sound that counts its plays.
#include "platform/screen/ScreenCapture.h"

#include <functional>
#include <optional>

namespace velto::platform::screen {

class FakeScreenGrabber final : public ScreenGrabber {
public:
    // A 4×3 PNG unless told otherwise.
    QByteArray png = defaultPicture();
    std::optional<GrabError::Kind> failure;
    int grabs = 0;
    // Called at the grab (what is hidden then, for instance).
    std::function<void()> duringGrab;
    // Milliseconds the grab takes (on the event loop).
    int delayMs = 0;

    QCoro::Task<QByteArray> captureDisplayPNG() override;
    static QByteArray defaultPicture();
};

class FakeOwnWindows final : public OwnWindows {
public:
    bool hidden = false;
    int hides = 0;
    int restores = 0;
    bool hideForGrab() override {
        hidden = true;
        ++hides;
        return true;
    }
    void restoreAfterGrab() override {
        hidden = false;
        ++restores;
    }
};

class FakeShutterSound final : public ShutterSound {
public:
    int plays = 0;
    void play() override { ++plays; }
};

}  // namespace velto::platform::screen
