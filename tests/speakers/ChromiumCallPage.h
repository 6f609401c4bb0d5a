#pragma once
// A web call page in a real Chromium for the readers' tests and benchmarks: the call grid of
// fixtures/call-grid.html served over TLS on 127.0.0.1 with a certificate made for the run, and
// opened as a Google Meet address that the browser resolves to that server only. Needs a display,
// a session bus and the session's accessibility flag on.

#include "platform/accessibility/Accessibility.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

namespace velto::speakers::test {

class PageServer;

class ChromiumCallPage {
public:
    // `parameters` go into the address's fragment (see the page: tiles, every, speakers, ...).
    explicit ChromiumCallPage(const std::string& parameters);
    ~ChromiumCallPage();
    ChromiumCallPage(const ChromiumCallPage&) = delete;
    ChromiumCallPage& operator=(const ChromiumCallPage&) = delete;

    // Empty when the browser runs; otherwise why it does not.
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] static std::string address() { return "https://meet.google.com/abc-defg-hij"; }

    // The page's web area once the browser shows it on the accessibility bus (waits up to `seconds`).
    std::optional<platform::accessibility::Element> waitForPage(platform::accessibility::Accessibility& accessibility, double seconds);

    // The participant name of tile `index`, as the page makes it.
    static std::string tileName(int index);
    // What the page's title says: the speaking tile, whether the microphone is on, how many tiles.
    struct Shown {
        int speaker = -1;
        bool micOn = true;
        int tiles = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static std::optional<Shown> shown(const platform::accessibility::Element& page);

private:
    std::string error_;
    QTemporaryDir dir_;
    std::unique_ptr<PageServer> server_;
    QProcess browser_;
};

}  // namespace velto::speakers::test
