// The permission centre over the Linux probes, against a private sound server and D-Bus session
// whose accessibility bus keeps its session flag off until a meeting holds it on.
#include "permissions/PermissionCenter.h"

#include "core/Preferences.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "platform/system/PermissionProbes.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

using velto::permissions::PermissionCenter;
using Status = PermissionCenter::Status;

TEST(PermissionCenterOnThisDesktop, AMeetingStartsWithTheFlagOffAndTheMonitorTurnsItOn) {
    auto& accessibility = velto::platform::accessibility::AtspiAccessibility::shared();
    ASSERT_TRUE(accessibility.setEnabled(false));
    velto::platform::system::LinuxPermissionProbes probes;
    velto::core::Preferences defaults;
    velto::test::FakeClock clock;
    PermissionCenter center(probes, defaults, clock);
    EXPECT_EQ(center.accessibility(), Status::granted) << "the flag is off at rest";
    // What the capture coordinator requires before it starts a meeting.
    EXPECT_TRUE(center.essentialsGranted());
    {
        velto::platform::accessibility::EnabledScope meeting(accessibility);  // as the speaker monitor holds it
        EXPECT_EQ(accessibility.enabled(), true);
        EXPECT_TRUE(accessibility.trusted());
        center.refreshPermissions();
        EXPECT_TRUE(center.essentialsGranted());
    }
    EXPECT_EQ(accessibility.enabled(), false) << "put back after the meeting";
    center.refreshPermissions();
    EXPECT_EQ(center.accessibility(), Status::granted);
}
