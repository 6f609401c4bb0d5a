#pragma once
// The accessibility service of a Linux desktop: AT-SPI 2 over its own D-Bus bus.
//
// Every AT-SPI call gives up after 0.5 s (the library's default is 25 s, which would freeze a
// reader polling a hung application). A call that times out reports no error, so empty strings
// and a child count of -1 are taken as unreadable. libatspi is not thread-safe: all calls of the
// process go through one lock, and the library's D-Bus traffic is kept off the Qt main loop on a
// private GLib context that is drained under that lock.

#include "platform/accessibility/Accessibility.h"

#include <chrono>
#include <mutex>

namespace velto::ax {

class AtspiAccessibility final : public Accessibility, public AccessibilitySwitch {
public:
    // The process-wide service; libatspi is connected on the first call that needs it.
    static AtspiAccessibility& shared();

    bool trusted() override;
    std::vector<Application> runningApplications() override;
    std::vector<Element> windows(const Element& application) override;
    std::optional<Element> focusedWindow(const Element& application) override;
    bool enableManualAccessibility(const Application& application) override;

    // The session flag org.a11y.Status.IsEnabled on the session bus; none when the bus's
    // accessibility service does not answer.
    std::optional<bool> enabled() override;
    bool setEnabled(bool on) override;

    // Whether the accessibility bus launcher answers on the session bus.
    bool busReachable();

private:
    AtspiAccessibility() = default;
    bool connect();

    std::mutex mutex_;
    bool connected_ = false;
    bool connectFailed_ = false;
    std::chrono::steady_clock::time_point trustCheckedAt_{};
    bool trustedCache_ = false;
};

}  // namespace velto::ax
