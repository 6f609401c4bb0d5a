#include "ui/settings/SettingsPreviewFixture.h"

#include "notes/views/TemplatesSample.h"

#include <qcoro/qcorosignal.h>

namespace velto::ui::settings {

QCoro::Task<> PreviewClock::sleep(std::chrono::milliseconds duration) {
    if (duration <= std::chrono::milliseconds(100)) co_return;
    co_await qCoro(this, &PreviewClock::released);
}

SettingsFixture::SettingsFixture(QObject* parent) : QObject(parent) {
    auto& stage = shell_.sidebarStage();
    sidebar_ = std::make_unique<SettingsSidebarModel>(
        SettingsSidebarModel::Models{controller(), &stage.accounts, &stage.recorder, &status_});
    page_ = std::make_unique<SettingsPageModel>(*controller(), &clock_);
    attention_ = std::make_unique<SettingsAttentionModel>(status_, &stage.capture);
    controller()->setReduceMotion(true);
    controller()->select(QStringLiteral("settings"));
}

SettingsFixture::~SettingsFixture() {
    auto& env = SettingsEnvironment::shared();
    if (env.page() == page_.get()) env.setModels(nullptr, nullptr, nullptr);
}

void SettingsFixture::install() {
    SettingsEnvironment::shared().setModels(sidebar_.get(), page_.get(), attention_.get());
    if (!templates_) {
        templates_ = std::make_unique<velto::notes::views::TemplatesSample>();
        templates_->loadNow();
    }
    templates_->install();
}

void SettingsFixture::show(const QString& category) {
    if (const auto shown = links::SettingsCategories::fromRawValue(category)) controller()->showSettings(*shown, std::nullopt);
}

void SettingsFixture::focus(const QString& anchor) {
    if (const auto found = links::SettingsAnchors::fromRawValue(anchor))
        controller()->showSettings(links::SettingsAnchors::category(*found), links::SettingsFocus::request(*found));
}

void SettingsFixture::needsAttention(bool permissions, bool enhancedMissing, bool policy, bool reconnect) {
    SettingsFacts facts;
    facts.essentialsGranted = !permissions;
    if (enhancedMissing) {
        facts.selectedModel = SettingsFacts::Model::enhanced;
        facts.selectedDownload = SettingsFacts::Download::notDownloaded;
    }
    facts.couldNotCheckPolicy = policy;
    facts.connectionNeedsReconnect = reconnect;
    status_.setFacts(facts);
}

}  // namespace velto::ui::settings
