#pragma once
// The accessibility service of a Linux desktop: AT-SPI 2 over its own D-Bus bus.
//
// Every request goes over the process's own QtDBus connection to the accessibility bus and gives
// up after 0.5 s, so a hung application costs a reading, never a hang. libatspi is not used: its
// calls dispatch the application's events while they wait, and an event handler that makes a call
// of its own can then wait forever on the first. Here a call waits only for its own reply; the
// applications' events arrive on a thread of their own ("velto.a11y-events") and only mark what
// the live trees read again. No lock is held while a request waits.

#include "platform/accessibility/Accessibility.h"

#include <chrono>
#include <mutex>

namespace velto::platform::accessibility {

class AtspiAccessibility final : public Accessibility, public AccessibilitySwitch {
public:
    // The process-wide service; the bus is connected on the first call that needs it.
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

    std::mutex mutex_;  // guards the trust cache only
    std::chrono::steady_clock::time_point trustCheckedAt_{};
    bool trustedCache_ = false;
};

}  // namespace velto::platform::accessibility
