#include "folders/views/FolderLinkSheetModel.h"

#include "core/Clock.h"
#include "core/Strings.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

namespace velto::folders::views {

FolderLinkSheetModel::FolderLinkSheetModel(FolderViewServices services, api::Folder folder, Purpose purpose,
                                           QObject* parent)
    : QObject(parent), services_(std::move(services)), folder_(std::move(folder)), purpose_(purpose) {
    const QDateTime now = services_.clockOrSystem().now();
    expiresAt_ = now.addDays(7);
    if (folder_.link) {
        role_ = folder_.link->role;
        // A new link in place of one with an expiry or a use limit keeps them unless the user
        // changes them: a reset confirmed as it opens must not widen who can join.
        if (purpose_ == Purpose::reset) {
            if (folder_.link->expiresAt) {
                expires_ = true;
                expiresAt_ = std::max(*folder_.link->expiresAt, now.addDays(1));
            }
            if (folder_.link->maxUses) {
                limits_ = true;
                maxUses_ = int(std::clamp<int64_t>(*folder_.link->maxUses, minUses, maxUsesLimit));
            }
        }
    }
    if (services_.store) connect(services_.store, &FolderStore::problemChanged, this, &FolderLinkSheetModel::changed);
}

QString FolderLinkSheetModel::title() const {
    return core::strings::format(isReset() ? "mac.folders.link.reset_title" : "mac.folders.link.create_title", {folder_.name});
}
QString FolderLinkSheetModel::message() const {
    return core::strings::text(isReset() ? "mac.folders.link.reset_message" : "mac.folders.link.create_message");
}
QString FolderLinkSheetModel::confirmLabel() const {
    return core::strings::text(isReset() ? "mac.folders.link.reset" : "mac.folders.link.create");
}

void FolderLinkSheetModel::setRole(int role) {
    const auto value = role == int(api::FolderRole::collaborator) ? api::FolderRole::collaborator : api::FolderRole::viewer;
    if (value == role_) return;
    role_ = value;
    emit changed();
}
void FolderLinkSheetModel::setExpires(bool on) {
    if (on == expires_) return;
    expires_ = on;
    emit changed();
}
QDate FolderLinkSheetModel::earliestDate() const {
    return services_.clockOrSystem().now().addDays(1).toLocalTime().date();
}
void FolderLinkSheetModel::setExpiryDate(QDate date) {
    if (!date.isValid() || date < earliestDate()) return;
    const QDateTime local = expiresAt_.toLocalTime();
    QDateTime moved(date, local.time(), local.timeZone());
    if (moved == expiresAt_) return;
    expiresAt_ = moved.toUTC();
    emit changed();
}
QString FolderLinkSheetModel::expiryText() const {
    return QLocale().toString(expiryDate(), QLocale::ShortFormat);
}
void FolderLinkSheetModel::setLimits(bool on) {
    if (on == limits_) return;
    limits_ = on;
    emit changed();
}
void FolderLinkSheetModel::setMaxUses(int value) {
    value = std::clamp(value, minUses, maxUsesLimit);
    if (value == maxUses_) return;
    maxUses_ = value;
    emit changed();
}
QString FolderLinkSheetModel::maxUsesLabel() const { return core::strings::format("mac.folders.link.max_uses_count", qlonglong(maxUses_)); }
QString FolderLinkSheetModel::problem() const { return services_.store ? services_.store->problemText() : QString(); }

void FolderLinkSheetModel::submit() {
    if (working_) return;
    working_ = true;
    emit changed();
    send();
}

QCoro::Task<void> FolderLinkSheetModel::send() {
    const QPointer<FolderLinkSheetModel> self(this);
    const std::optional<QDateTime> expiry = expires_ ? std::optional(expiresAt_) : std::nullopt;
    const std::optional<int64_t> uses = limits_ ? std::optional<int64_t>(maxUses_) : std::nullopt;
    if (services_.store) co_await services_.store->createLink(folder_, role_, expiry, uses);
    if (!self) co_return;
    working_ = false;
    emit changed();
    emit closed();
}

}  // namespace velto::folders::views
