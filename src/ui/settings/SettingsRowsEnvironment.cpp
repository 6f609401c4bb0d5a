#include "ui/settings/SettingsRowsEnvironment.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QUrl>

namespace velto::settings {

SettingsRowsEnvironment* SettingsRowsEnvironment::create(QQmlEngine*, QJSEngine*) {
    SettingsRowsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

SettingsRowsEnvironment& SettingsRowsEnvironment::shared() {
    static auto* env = new SettingsRowsEnvironment;
    return *env;
}

QString SettingsRowsEnvironment::webBaseUrl() const {
    return webBaseUrl_.isEmpty() ? QString::fromLatin1(defaultWebBaseUrl) : webBaseUrl_;
}

void SettingsRowsEnvironment::setLoginItem(LoginItem* item) {
    if (item == loginItem_) return;
    loginItem_ = item;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setLanguage(AccountLanguage* language) {
    if (language == language_) return;
    language_ = language;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setUpdater(SettingsUpdater* updater) {
    if (updater == updater_) return;
    updater_ = updater;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setWebBaseUrl(const QString& url) {
    QString base = url;
    while (base.endsWith(u'/')) base.chop(1);
    if (base == webBaseUrl_) return;
    webBaseUrl_ = base;
    emit modelsChanged();
}

void SettingsRowsEnvironment::clear() {
    loginItem_ = nullptr;
    language_ = nullptr;
    updater_ = nullptr;
    webBaseUrl_.clear();
    emit modelsChanged();
}

QString SettingsRowsEnvironment::webPage(const QString& path) const {
    static const QStringList pages{QStringLiteral("/help-center"), QStringLiteral("/privacy-policy"), QStringLiteral("/terms")};
    if (!pages.contains(path)) return {};
    return webBaseUrl() + path;
}

bool SettingsRowsEnvironment::openWebPage(const QString& path) const {
    const QString page = webPage(path);
    return !page.isEmpty() && QDesktopServices::openUrl(QUrl(page));
}

void SettingsRowsEnvironment::checkForUpdates() const {
    if (updater_) updater_->checkForUpdates();
}

}  // namespace velto::settings
