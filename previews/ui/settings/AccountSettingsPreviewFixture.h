#pragma once
// The account page over the account store's operations in memory and an idle recorder, for
// previews and view tests (AccountSettingsFixture of Velto.Settings.Previews): Ada Lovelace
// signed in with two passkeys, and the accounts parked beside her.
#include "ui/settings/AccountSettingsModel.h"
#include "ui/settings/AccountSettingsStandIns.h"
#include "ui/shell/SidebarStandIns.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::settings {

class AccountSettingsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::settings::AccountSettingsModel* model READ model CONSTANT)
    Q_PROPERTY(bool hold READ hold WRITE setHold)
public:
    explicit AccountSettingsFixture(QObject* parent = nullptr);
    ~AccountSettingsFixture() override;
    [[nodiscard]] AccountSettingsModel* model() const { return model_.get(); }
    [[nodiscard]] bool hold() const { return port_.hold; }
    void setHold(bool hold) { port_.hold = hold; }

    // Makes this the model the account page finds.
    Q_INVOKABLE void install();
    // Two parked accounts: Grace Hopper, whose session ended, and Katherine Johnson.
    Q_INVOKABLE void parkTwo();
    // The recorder's state: "idle", "preparing", "recording", "finishing" or "failed".
    Q_INVOKABLE void setRecorder(const QString& state);
    Q_INVOKABLE void signOut() { port_.setUser(std::nullopt); }
    Q_INVOKABLE void release() { port_.release(); }
    // The next deletion, rename, passkey load or registration fails with the text; empty: succeeds.
    Q_INVOKABLE void failDelete(const QString& text) { port_.deleteFailure = orNone(text); }
    Q_INVOKABLE void failRename(const QString& text) { port_.nameFailure = orNone(text); }
    Q_INVOKABLE void failLoad(const QString& text) { port_.loadFailure = orNone(text); }
    Q_INVOKABLE void failRegistration(const QString& text) { port_.registerFailure = orNone(text); }
    Q_INVOKABLE void cancelRegistration(bool cancels) { port_.registerCancels = cancels; }
    Q_INVOKABLE void canMakePasskeys(bool can) { port_.canMakePasskeys = can; }
    Q_INVOKABLE int signOuts() const { return port_.signOuts; }
    Q_INVOKABLE int signOutAlls() const { return port_.signOutAlls; }
    Q_INVOKABLE int deletions() const { return port_.deletions; }
    Q_INVOKABLE int loads() const { return port_.loads; }
    Q_INVOKABLE int registrations() const { return port_.registrations; }
    Q_INVOKABLE int checks() const { return port_.checks; }
    // The e-mails the sign-in screens were opened with ("" for none), and the removed accounts.
    Q_INVOKABLE QStringList added() const;
    Q_INVOKABLE QStringList removed() const;
    Q_INVOKABLE QStringList lastRename() const;

private:
    static std::optional<QString> orNone(const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    MemoryAccountSettings port_;
    ui::shell::MemoryCaptureRecorder recorder_;
    std::unique_ptr<AccountSettingsModel> model_;
};

}  // namespace velto::ui::settings
