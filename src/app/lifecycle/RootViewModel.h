#pragma once
// What the main window shows: a progress view while the account loads, the sign-in screens, the
// permission review, the readiness screen or the shell; the single-sign-on sheet; the refresh when
// the application becomes active. The view binds to `screen` and calls the invokables.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace velto {
namespace permissions {
class PermissionCenter;
}
namespace core {
class Preferences;
}
}  // namespace velto

namespace velto::app::lifecycle {

class RootViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool singleSignOnSheet READ singleSignOnSheet NOTIFY singleSignOnChanged)
    Q_PROPERTY(QString singleSignOnMessage READ singleSignOnMessage NOTIFY singleSignOnChanged)
    // Told once, over whatever screen shows: the database could not be read, was set aside and a
    // new one opened; empty when there is nothing to tell or the person closed it.
    Q_PROPERTY(QString databaseNotice READ databaseNotice NOTIFY databaseNoticeChanged)
    // A link a later start was given and could not pass on; shown without holding the window
    // until the person closes it, the latest in place of an earlier one. Empty when none.
    Q_PROPERTY(QString linkNotice READ linkNotice NOTIFY linkNoticeChanged)
public:
    enum class Screen { progress, signIn, permissions, readiness, shell };
    Q_ENUM(Screen)
    enum class AccountStatus { loading, signedOut, signedIn };

    static constexpr const char* kReadinessReviewedKey = "setup.readinessReviewed";

    struct Ports {
        std::function<AccountStatus()> status;
        std::function<std::optional<QString>()> singleSignOnMessage;  // none: not required
        std::function<void()> dismissSingleSignOn;
        // Reloads the account, then the policy, then resumes pending note writing.
        std::function<void()> refreshSignedIn;
        std::function<void()> refreshPermissions;
        // Installed as the capture coordinator's way of opening the main window.
        std::function<void(std::function<void()>)> installOpenMainWindow;
        std::function<void()> openMainWindow;
        // Where the start moved an unreadable database file; empty when it did not.
        std::function<QString()> databaseSetAside;
    };

    RootViewModel(Ports ports, permissions::PermissionCenter& permissions, core::Preferences& preferences, QObject* parent = nullptr);

    [[nodiscard]] Screen screen() const { return screen_; }
    [[nodiscard]] bool singleSignOnSheet() const;
    [[nodiscard]] QString singleSignOnMessage() const;
    [[nodiscard]] std::optional<bool> showPermissions() const { return showPermissions_; }
    [[nodiscard]] const QString& databaseNotice() const { return databaseNotice_; }
    [[nodiscard]] const QString& linkNotice() const { return linkNotice_; }
    void showLinkNotice(const QString& notice);

    // The account, the permissions or the stored flag changed.
    Q_INVOKABLE void refresh();
    // The view came on screen: the capture coordinator opens the window through it from now on.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void continueFromPermissions();
    Q_INVOKABLE void continueFromReadiness();
    // The sheet was closed by the user.
    Q_INVOKABLE void closeSingleSignOnSheet();
    // The application became active.
    Q_INVOKABLE void becameActive();
    // The person closed the database notice.
    Q_INVOKABLE void dismissDatabaseNotice();
    // The person closed the link notice.
    Q_INVOKABLE void dismissLinkNotice();

signals:
    void screenChanged();
    void singleSignOnChanged();
    void databaseNoticeChanged();
    void linkNoticeChanged();

private:
    [[nodiscard]] Screen decide() const;

    Ports ports_;
    permissions::PermissionCenter& permissions_;
    core::Preferences& preferences_;
    std::optional<bool> showPermissions_;
    Screen screen_ = Screen::progress;
    bool sheet_ = false;
    QString databaseNotice_;
    QString linkNotice_;
};

}  // namespace velto::app::lifecycle
