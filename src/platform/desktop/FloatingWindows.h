#pragma once
// Floating windows on the X11 desktop: kept on every virtual desktop and out of the task bar and
// pager (_NET_WM_DESKTOP and _NET_WM_STATE, set on the created window before it maps). Under
// Wayland the compositor decides, and nothing is set.
class QWindow;

namespace velto::platform::desktop {

// The window must be created (winId) and not yet shown.
void keepOnEveryDesktop(QWindow& window);

}  // namespace velto::platform::desktop
