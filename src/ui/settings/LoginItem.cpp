#include "ui/settings/LoginItem.h"

#include "core/Logging.h"
#include "core/Preferences.h"

#include <QUrl>

VELTO_LOGGING_CATEGORY(lcLoginItemModel, "velto.settings")

namespace velto::ui::settings {

using platform::loginitem::LoginItemStatus;

LoginItem::LoginItem(platform::loginitem::LoginItemService& service, core::Preferences& defaults, QString executablePath, QObject* parent)
    : QObject(parent), service_(service), defaults_(&defaults), executablePath_(std::move(executablePath)) {
    refreshLoginItemStatus();
}

void LoginItem::refreshLoginItemStatus() {
    const LoginItemStatus status = service_.status();
    const bool enabled = status == LoginItemStatus::enabled;
    const bool approval = status == LoginItemStatus::requiresApproval;
    if (enabled != isEnabled_) {
        isEnabled_ = enabled;
        emit isEnabledChanged();
    }
    if (approval != needsApproval_) {
        needsApproval_ = approval;
        emit needsApprovalChanged();
    }
}

void LoginItem::setLoginItemEnabled(bool enabled) {
    try {
        if (enabled) service_.registerItem();
        else service_.unregisterItem();
        setErrorMessage(std::nullopt);
    } catch (const platform::loginitem::LoginItemError& error) {
        qCWarning(lcLoginItemModel, "Launch at login could not be %s", enabled ? "turned on" : "turned off");
        setErrorMessage(error.localizedDescription());
    }
    refreshLoginItemStatus();
}

bool LoginItem::isInstalledLocation(const QString& executablePath) {
    const QString path = QUrl::fromLocalFile(executablePath).path(QUrl::FullyEncoded);
    return path.startsWith(QLatin1String("/usr/")) || path.startsWith(QLatin1String("/opt/"));
}

void LoginItem::applyLoginItemDefault() {
    if (!isInstalledLocation(executablePath_) || !defaults_) return;
    if (defaults_->boolValue(defaultAppliedKey).value_or(false)) return;
    // Recorded first, so that a failed registration is not tried again at the next start.
    defaults_->setValue(defaultAppliedKey, true);
    setLoginItemEnabled(true);
}

void LoginItem::openLoginItemsSettings() { service_.openLoginItemsSettings(); }

void LoginItem::setErrorMessage(std::optional<QString> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

}  // namespace velto::ui::settings
