#include "ui/settings/SettingsHelp.h"

#include "core/AppConfig.h"
#include "core/AppStrings.h"
#include "core/Clock.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velto::ui::settings {

using namespace std::chrono_literals;

QString aboutVersionText() {
    const QString missing = QStringLiteral("?");
    const QString version = core::AppConfig::infoString(QStringLiteral("VeltoVersion")).value_or(missing);
    const QString build = core::AppConfig::infoString(QStringLiteral("VeltoBuildNumber")).value_or(missing);
    return core::AppStrings::settingsAboutVersion(version, build);
}

SettingsUpdater::SettingsUpdater(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    canCheck_ = hooks_.canCheck && hooks_.canCheck();
}

void SettingsUpdater::checkForUpdates() {
    if (hooks_.checkForUpdates) hooks_.checkForUpdates();
}

void SettingsUpdater::refresh() {
    const bool now = hooks_.canCheck && hooks_.canCheck();
    if (now == canCheck_) return;
    canCheck_ = now;
    emit canCheckChanged();
}

SettingsHelpSupportModel::SettingsHelpSupportModel(QObject* parent) : SettingsHelpSupportModel(core::Clock::system(), parent) {}

SettingsHelpSupportModel::SettingsHelpSupportModel(core::Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void SettingsHelpSupportModel::setSupportEmail(const QString& email) {
    if (email == supportEmail_) return;
    supportEmail_ = email;
    emit supportEmailChanged();
}

void SettingsHelpSupportModel::copySupportEmail() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(supportEmail_);
    }
    setCopiedEmail(true);
    auto waiting = resetLater(QPointer<SettingsHelpSupportModel>(this), clock_);
}

QCoro::Task<> SettingsHelpSupportModel::resetLater(QPointer<SettingsHelpSupportModel> self, core::Clock& clock) {
    auto sleeping = clock.sleep(2s);
    co_await sleeping;
    if (self) self->setCopiedEmail(false);
}

void SettingsHelpSupportModel::setCopiedEmail(bool value) {
    if (value == copiedEmail_) return;
    copiedEmail_ = value;
    emit copiedEmailChanged();
}

}  // namespace velto::ui::settings
