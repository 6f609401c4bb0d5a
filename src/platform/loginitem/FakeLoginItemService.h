#pragma once
// A login item service in memory, for tests and previews: the status as set, registrations and
// removals counted, and a failure to throw on the next calls while one is set.
#include "platform/loginitem/LoginItemService.h"

#include <optional>

namespace velto::platform::loginitem {

class FakeLoginItemService final : public LoginItemService {
public:
    LoginItemStatus status() const override { return status_; }
    void registerItem() override {
        ++registrations;
        if (failure) throw LoginItemError(*failure);
        status_ = statusAfterRegistering;
    }
    void unregisterItem() override {
        ++removals;
        if (failure) throw LoginItemError(*failure);
        status_ = LoginItemStatus::notRegistered;
    }
    void openLoginItemsSettings() override { ++settingsOpened; }

    // A change made outside the application (the desktop's own settings).
    void setStatus(LoginItemStatus status) { status_ = status; }

    LoginItemStatus statusAfterRegistering = LoginItemStatus::enabled;
    std::optional<QString> failure;
    int registrations = 0;
    int removals = 0;
    int settingsOpened = 0;

private:
    LoginItemStatus status_ = LoginItemStatus::notRegistered;
};

}  // namespace velto::platform::loginitem
