#pragma once
// The account's language in memory, for previews and tests: a change is held until released
// while `holds` is set, and fails while `fails` is set. And an integrations catalogue in memory.
#include "detection/calendar/CalendarServices.h"
#include "ui/settings/LanguageSettings.h"

#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace velto::ui::settings {

class MemoryAccountLanguage : public AccountLanguage {
    Q_OBJECT
public:
    using AccountLanguage::AccountLanguage;
    std::optional<QString> locale() const override { return locale_; }
    QCoro::Task<void> setLanguage(std::optional<QString> code) override {
        QPointer<MemoryAccountLanguage> self(this);
        ++calls;
        sent = code;
        if (holds) co_await qCoro(this, &MemoryAccountLanguage::released);
        if (!self) co_return;
        if (fails) throw std::runtime_error("The service did not take the language");
        setLocale(code);
    }
    void setLocale(const std::optional<QString>& value) {
        if (value == locale_) return;
        locale_ = value;
        emit localeChanged();
    }
    // Lets every held change go on.
    void release() { emit released(); }

    bool holds = false;
    bool fails = false;
    int calls = 0;
    std::optional<QString> sent;

signals:
    void released();

private:
    std::optional<QString> locale_;
};

// The integrations catalogue as the test sets it; refreshing changes nothing.
class MemoryCalendarIntegrations final : public detection::calendar::CalendarIntegrations {
public:
    QCoro::Task<> refresh() override { co_return; }
    [[nodiscard]] std::vector<detection::calendar::IntegrationSummary> catalog() const override { return entries; }
    void reset() override { entries.clear(); }
    QCoro::Task<bool> connectFromAction(detection::calendar::IntegrationAction) override { co_return false; }
    QCoro::Task<> checkPendingConnect() override { co_return; }

    std::vector<detection::calendar::IntegrationSummary> entries;
};

}  // namespace velto::ui::settings
