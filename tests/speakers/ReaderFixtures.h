#pragma once
// Fixture trees and fake time for the reader tests.

#include "core/Preferences.h"
#include "platform/accessibility/FakeAccessibility.h"
#include "support/FakeClock.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace velto::speakers::test {

inline std::unique_ptr<platform::accessibility::FakeAccessibility> loadFixture(const std::string& name) {
    const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
    return platform::accessibility::FakeAccessibility::fromFile(std::string(root ? root : ".") + "/tests/speakers/fixtures/" + name);
}

struct ReaderEnv {
    velto::test::FakeClock clock;
    core::Preferences preferences;  // in memory
    void advance(double seconds) {
        clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    }
};

}  // namespace velto::speakers::test
