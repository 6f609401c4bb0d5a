// The readers of other applications' accessibility trees over generated trees: the input is a tree
// in the fake's JSON form (see platform/accessibility/FakeAccessibility.h). The Zoom readers, the
// Meet and Teams page readers (three looks each, time moving on between them) and the meeting
// detector's scan take whatever the tree holds.
#include "FuzzSupport.h"
#include "detection/MeetingDetector.h"
#include "platform/accessibility/FakeAccessibility.h"
#include "speakers/readers/WebCallReader.h"
#include "speakers/readers/ZoomReaders.h"
#include "support/FakeClock.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

using namespace velto;
using namespace velto::core;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto tree = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return 0;
    std::unique_ptr<platform::accessibility::FakeAccessibility> ax;
    try {
        ax = platform::accessibility::FakeAccessibility::fromJson(tree);
    } catch (const std::exception&) {
        return 0;  // not a tree of the fake's form
    }
    test::FakeClock clock;
    Preferences preferences;
    speakers::readers::ZoomAppReader zoomApp(*ax, clock);
    speakers::readers::ZoomWebReader zoomWeb(*ax, clock, preferences);
    speakers::readers::WebCallReader meet(speakers::readers::WebCallReader::Surface::meet(), *ax, clock, preferences);
    speakers::readers::WebCallReader teams(speakers::readers::WebCallReader::Surface::teams(), *ax, clock, preferences);
    for (int look = 0; look < 3; ++look) {
        (void)zoomApp.readActiveSpeaker();
        (void)zoomWeb.readWebSpeakers();
        (void)meet.read();
        (void)teams.read();
        clock.advance(std::chrono::milliseconds(1500));
    }
    std::set<std::string> users;
    for (const auto& app : ax->runningApplications()) users.insert(app.identifier);
    detection::Scanner scanner([&users] { return users; }, *ax, "velto");
    (void)scanner.scan({}, true);
    (void)scanner.scan({}, false);
    return 0;
}
