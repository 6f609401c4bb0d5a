#pragma once
// The still image that a question asked in the live panel takes along: the display under the
// pointer, the application's own windows left out, at most 1600 pixels wide, as PNG bytes in
// memory. No file is written and no sound plays.
#include "platform/screen/ScreenCapture.h"

#include <QByteArray>
#include <QSize>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::platform::screen {

// The size of the attached picture for a display of the given logical size: the width scaled to
// at most 1600, never enlarged, both sides truncated after scaling.
QSize pointerCaptureSize(QSize logical);

struct PointerCaptureDevices {
    ScreenGrabber* grabber = nullptr;
    OwnWindows* windows = nullptr;
    // Whether the screen may be recorded, as already decided (asked without prompting).
    std::function<bool()> screenAllowed;
};

// No data without permission, without a display, on a desktop that offers no grab (Wayland), or
// when encoding fails. Any other grab failure is thrown as its GrabError.
QCoro::Task<std::optional<QByteArray>> captureScreenUnderPointer(PointerCaptureDevices devices);

}  // namespace velto::platform::screen
