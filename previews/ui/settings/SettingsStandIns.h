#pragma once
// The settings' surroundings in memory, for previews and tests.
#include "ui/settings/SettingsPorts.h"

namespace velto::ui::settings {

class MemorySettingsStatus : public SettingsStatus {
    Q_OBJECT
public:
    using SettingsStatus::SettingsStatus;
    SettingsFacts facts() const override { return facts_; }
    bool reviewRequested() const override { return reviewRequested_; }
    void setReviewRequested(bool value) override {
        ++reviewWrites;
        if (value == reviewRequested_) return;
        reviewRequested_ = value;
        emit changed();
    }
    void retryPolicyCheck() override { ++policyRetries; }
    void setFacts(const SettingsFacts& facts) {
        facts_ = facts;
        emit changed();
    }
    int reviewWrites = 0;
    int policyRetries = 0;

private:
    SettingsFacts facts_;
    bool reviewRequested_ = false;
};

}  // namespace velto::ui::settings
