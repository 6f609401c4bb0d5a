#pragma once
// Answers the application's own events: the end of launching, the links opened with it, and every
// request to quit. Quitting has one gate: while a recording is being prepared, recorded or finished
// the quit is refused, the recording is stopped with the quick finish, and then the quit is asked
// again. Nothing but the gate ends the event loop. Main thread only.
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/settings/AppAppearance.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace velto::core {
class Preferences;
}

namespace velto::app::lifecycle {

// The appearance the user chose under "app.appearance": light, dark, or the system's.
using AppAppearance = ui::settings::AppAppearance;
AppAppearance storedAppearance(const core::Preferences& preferences);

class AppDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool quittingAfterSave READ quittingAfterSave NOTIFY quittingAfterSaveChanged)
public:
    enum class TerminateReply { terminateNow, cancel };

    struct Hooks {
        std::function<void()> activate;                    // brings the application forward
        std::function<void()> quit;                        // ends the event loop; only the gate calls it
        std::function<void()> applyIcon;                   // the application's icon
        std::function<void(AppAppearance)> applyAppearance;
        // The waiting browser sign-in, resumed with the callback; false when none waits.
        std::function<bool(const QUrl&)> completeSignIn;
        // The integrations model's link handling (its connect callback); false when not claimed.
        std::function<bool(const QUrl&)> offerToIntegrations;
    };

    AppDelegate(detection::prompts::CaptureCoordinator& capture, QString scheme, const core::Preferences& preferences, Hooks hooks,
                QObject* parent = nullptr);

    // Start-up has built the window: sets the icon, sets up the live panel, applies the stored
    // appearance and activates Velto.
    void launchFinished();
    // Routes each link in turn, as its text was given: a settings link, then the sign-in
    // callback (exactly the application's scheme and the host "auth"), else the integrations.
    void openURLs(const QStringList& links);
    TerminateReply applicationShouldTerminate();
    // The platform's "terminate": passes the gate and quits when it allows.
    Q_INVOKABLE void requestTerminate();

    [[nodiscard]] bool quittingAfterSave() const { return quittingAfterSave_; }

signals:
    void quittingAfterSaveChanged();

private:
    void setQuittingAfterSave(bool value);
    void activate() const;
    static QCoro::Task<> saveThenQuit(QPointer<AppDelegate> self);

    detection::prompts::CaptureCoordinator& capture_;
    QString scheme_;
    const core::Preferences& preferences_;
    Hooks hooks_;
    bool quittingAfterSave_ = false;
};

}  // namespace velto::app::lifecycle
