#pragma once
// Opening Velto at login. The desktop owns the setting: the model mirrors the status that the
// login item service reports, read when the model is made, after each change and whenever the
// row shows, and keeps nothing of its own but "loginItem.defaultApplied", which records that the
// first-run default was applied. That default turns the item on once for an installed copy (the
// executable under "/usr/" or "/opt/"); a build tree or a copy in the user's own folders never
// registers itself. The application makes one and shares it with its views. Main thread.
#include "platform/loginitem/LoginItemService.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velto::core {
class Preferences;
}

namespace velto::ui::settings {

class LoginItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application makes the one login item")
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY needsApprovalChanged)
    // The description of the last failed change; empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged)

public:
    static constexpr const char* defaultAppliedKey = "loginItem.defaultApplied";

    // `executablePath`: the running program, as the first-run default judges it.
    LoginItem(platform::loginitem::LoginItemService& service, core::Preferences& defaults, QString executablePath,
              QObject* parent = nullptr);

    [[nodiscard]] bool isEnabled() const { return isEnabled_; }
    [[nodiscard]] bool needsApproval() const { return needsApproval_; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return errorMessage_; }
    [[nodiscard]] QString errorText() const { return errorMessage_.value_or(QString()); }

    Q_INVOKABLE void refreshLoginItemStatus();
    // Registers or removes the item; a failure is kept in `errorMessage` until a change succeeds.
    Q_INVOKABLE void setLoginItemEnabled(bool enabled);
    // The first-run default; the application calls it whenever its window shows.
    Q_INVOKABLE void applyLoginItemDefault();
    Q_INVOKABLE void openLoginItemsSettings();

    // An installed copy: the path, percent-encoded, begins with "/usr/" or "/opt/".
    static bool isInstalledLocation(const QString& executablePath);

signals:
    void isEnabledChanged();
    void needsApprovalChanged();
    void errorMessageChanged();

private:
    void setErrorMessage(std::optional<QString> message);

    platform::loginitem::LoginItemService& service_;
    QPointer<core::Preferences> defaults_;
    QString executablePath_;
    bool isEnabled_ = false;
    bool needsApproval_ = false;
    std::optional<QString> errorMessage_;
};

}  // namespace velto::ui::settings
