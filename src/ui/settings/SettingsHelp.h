#pragma once
// The help page: the about card's version text and update check, and the support group's copy of
// the support address, which reads "copied" for 2 s after each press (every press starts its own
// wait and none is cancelled, so a second press ends with the first one's). Main thread.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto::core {
class Clock;
}

namespace velto::ui::settings {

// "mac.settings.about.version" with the short version and the build number of the build's
// configuration ("VeltoVersion", "VeltoBuildNumber"), "?" for one that is missing.
QString aboutVersionText();

// The application's updater as the about card uses it: whether a check can start now, and the
// check itself (the same as the check-for-updates command).
class SettingsUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application gives its updater")
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
public:
    struct Hooks {
        std::function<bool()> canCheck;
        std::function<void()> checkForUpdates;
    };
    explicit SettingsUpdater(Hooks hooks, QObject* parent = nullptr);
    [[nodiscard]] bool canCheck() const { return canCheck_; }
    Q_INVOKABLE void checkForUpdates();
    // Reads `canCheck` again; the application calls it when the updater's ability changes.
    void refresh();
signals:
    void canCheckChanged();

private:
    Hooks hooks_;
    bool canCheck_ = false;
};

class SettingsHelpSupportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString supportEmail READ supportEmail WRITE setSupportEmail NOTIFY supportEmailChanged)
    Q_PROPERTY(bool copiedEmail READ copiedEmail NOTIFY copiedEmailChanged)

public:
    // On the system's clock.
    explicit SettingsHelpSupportModel(QObject* parent = nullptr);
    // `clock` outlives the model's waits.
    explicit SettingsHelpSupportModel(core::Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] QString supportEmail() const { return supportEmail_; }
    void setSupportEmail(const QString& email);
    [[nodiscard]] bool copiedEmail() const { return copiedEmail_; }

    // Puts exactly the address on the clipboard, in place of what was there.
    Q_INVOKABLE void copySupportEmail();

signals:
    void supportEmailChanged();
    void copiedEmailChanged();

private:
    static QCoro::Task<> resetLater(QPointer<SettingsHelpSupportModel> self, core::Clock& clock);
    void setCopiedEmail(bool value);

    core::Clock& clock_;
    QString supportEmail_;
    bool copiedEmail_ = false;
};

}  // namespace velto::ui::settings
