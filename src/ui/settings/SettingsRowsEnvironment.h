#pragma once
// Where the general and help pages' rows find the application's models: the one login item, the
// account's language, the updater (none in a build without an update feed) and the address of the
// maker's web site. The application sets them before the main window loads; previews and view
// tests set theirs.
#include "ui/settings/LanguageSettings.h"
#include "ui/settings/LoginItem.h"
#include "ui/settings/SettingsHelp.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::settings {

class SettingsRowsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::settings::LoginItem* loginItem READ loginItem NOTIFY modelsChanged)
    Q_PROPERTY(velto::settings::AccountLanguage* language READ language NOTIFY modelsChanged)
    Q_PROPERTY(velto::settings::SettingsUpdater* updater READ updater NOTIFY modelsChanged)
    Q_PROPERTY(QString webBaseUrl READ webBaseUrl NOTIFY modelsChanged)

public:
    // The maker's web site when the application gives none.
    static constexpr const char* defaultWebBaseUrl = "https://velto.app";

    static SettingsRowsEnvironment* create(QQmlEngine*, QJSEngine*);
    static SettingsRowsEnvironment& shared();

    [[nodiscard]] LoginItem* loginItem() const { return loginItem_; }
    [[nodiscard]] AccountLanguage* language() const { return language_; }
    [[nodiscard]] SettingsUpdater* updater() const { return updater_; }
    [[nodiscard]] QString webBaseUrl() const;

    void setLoginItem(LoginItem* item);
    void setLanguage(AccountLanguage* language);
    void setUpdater(SettingsUpdater* updater);
    // Without a trailing slash; empty for the default.
    void setWebBaseUrl(const QString& url);
    // Forgets every model (the application's end, a test's).
    void clear();

    // The page of the web site at one of the paths the settings open ("/help-center",
    // "/privacy-policy", "/terms"); empty for any other path.
    Q_INVOKABLE QString webPage(const QString& path) const;
    // Opens it in the default browser; false when it is no such page or nothing opened it.
    Q_INVOKABLE bool openWebPage(const QString& path) const;
    // The check-for-updates action; nothing without an updater.
    Q_INVOKABLE void checkForUpdates() const;

signals:
    void modelsChanged();

private:
    explicit SettingsRowsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<LoginItem> loginItem_;
    QPointer<AccountLanguage> language_;
    QPointer<SettingsUpdater> updater_;
    QString webBaseUrl_;
};

}  // namespace velto::settings
