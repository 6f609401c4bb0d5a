#include "ui/settings/PasskeysSettingsModel.h"

#include "accounts/AccountPlatform.h"
#include "core/Strings.h"
#include "ui/signin/SignInSupport.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace velto::ui::settings {

using accounts::model::Passkey::Summary;

PasskeysSettingsModel::PasskeysSettingsModel(AccountSettingsPort& port, QObject* parent)
    : QAbstractListModel(parent), port_(port) {}

int PasskeysSettingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PasskeysSettingsModel::data(const QModelIndex& index, int role) const {
    if (!passkeys_ || !index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Summary& passkey = (*passkeys_)[std::size_t(index.row())];
    switch (role) {
    case PasskeyIdRole: return passkey.id;
    case NameRole: return passkey.name;
    case KindLabelRole: return kindLabel(passkey.deviceType);
    case LastUseRole: return lastUseText(passkey.lastUsedAt, clock_->now(), locale_);
    default: return {};
    }
}

QHash<int, QByteArray> PasskeysSettingsModel::roleNames() const {
    return {{PasskeyIdRole, "passkeyId"}, {NameRole, "name"}, {KindLabelRole, "kindLabel"}, {LastUseRole, "lastUse"}};
}

QString PasskeysSettingsModel::kindLabel(const QString& deviceType) {
    return core::strings::text(deviceType == QLatin1String("multi_device") ? "mac.passkeys.settings.synced"
                                                                     : "mac.passkeys.settings.device_only");
}

QString PasskeysSettingsModel::relativePhrase(const QDateTime& at, const QDateTime& now, const QLocale& locale) {
    // The largest unit that fits, counted in whole units, as the named, spelled-out form
    // ("now", "1 hour ago", "yesterday", "in 2 weeks").
    const qint64 seconds = now.secsTo(at);
    const qint64 span = std::llabs(seconds);
    const double sign = seconds < 0 ? -1 : 1;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    qint64 amount = span;
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    if (span >= 365 * day) {
        unit = UDAT_REL_UNIT_YEAR;
        amount = span / (365 * day);
    } else if (span >= 30 * day) {
        unit = UDAT_REL_UNIT_MONTH;
        amount = span / (30 * day);
    } else if (span >= 7 * day) {
        unit = UDAT_REL_UNIT_WEEK;
        amount = span / (7 * day);
    } else if (span >= day) {
        unit = UDAT_REL_UNIT_DAY;
        amount = span / day;
    } else if (span >= hour) {
        unit = UDAT_REL_UNIT_HOUR;
        amount = span / hour;
    } else if (span >= minute) {
        unit = UDAT_REL_UNIT_MINUTE;
        amount = span / minute;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Without a locale of its own (the "C" locale) the phrase is in the catalog's language.
    const QString name = locale.language() == QLocale::C ? core::strings::language() : locale.name();
    const icu::Locale where(name.toStdString().c_str());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return locale.toString(at, QLocale::ShortFormat);
    icu::UnicodeString out;
    formatter.format(sign * double(amount), unit, out, status);
    if (U_FAILURE(status)) return locale.toString(at, QLocale::ShortFormat);
    std::string utf8;
    out.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

QString PasskeysSettingsModel::lastUseText(const std::optional<QDateTime>& lastUsedAt, const QDateTime& now,
                                           const QLocale& locale) {
    if (!lastUsedAt) return core::strings::text("mac.passkeys.settings.not_used");
    return core::strings::format("mac.passkeys.settings.used", {relativePhrase(*lastUsedAt, now, locale)});
}

void PasskeysSettingsModel::load() {
    setLoading(true);
    setLoadFailure(std::nullopt);
    runLoad(QPointer<PasskeysSettingsModel>(this), &port_);
}

QCoro::Task<void> PasskeysSettingsModel::runLoad(QPointer<PasskeysSettingsModel> self, AccountSettingsPort* port) {
    QPointer<AccountSettingsPort> guarded(port);
    std::optional<std::vector<Summary>> list;
    std::exception_ptr error;
    try {
        auto task = guarded->passkeys();
        list = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (list) {
        self->beginResetModel();
        self->passkeys_ = std::move(list);
        self->endResetModel();
        emit self->listChanged();
    } else {
        self->setLoadFailure(ui::signin::describeSignInError(error));
    }
    self->setLoading(false);
}

void PasskeysSettingsModel::add() {
    if (working_) return;
    setWorking(true);
    setMessage(std::nullopt, false);
    runAdd(QPointer<PasskeysSettingsModel>(this), &port_);
}

QCoro::Task<void> PasskeysSettingsModel::runAdd(QPointer<PasskeysSettingsModel> self, AccountSettingsPort* port) {
    QPointer<AccountSettingsPort> guarded(port);
    std::exception_ptr error;
    try {
        auto task = guarded->registerPasskey();
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (!error) {
        self->setMessage(core::strings::text("mac.passkeys.settings.added"), false);
        // The button keeps its progress until the new list has loaded.
        self->setLoading(true);
        self->setLoadFailure(std::nullopt);
        auto reload = runLoad(self, guarded.data());
        co_await reload;
        if (self) self->setWorking(false);
        co_return;
    }
    // The person's cancelling of the passkey sheet sets no message.
    if (ui::signin::SignInFailure::of(error).kind != ui::signin::SignInFailure::Kind::cancelled)
        self->setMessage(ui::signin::describeSignInError(error), true);
    self->setWorking(false);
}

void PasskeysSettingsModel::setLoading(bool value) {
    if (value == loading_) return;
    loading_ = value;
    emit loadingChanged();
}

void PasskeysSettingsModel::setWorking(bool value) {
    if (value == working_) return;
    working_ = value;
    emit workingChanged();
}

void PasskeysSettingsModel::setLoadFailure(std::optional<QString> text) {
    if (text == loadFailure_) return;
    loadFailure_ = std::move(text);
    emit loadFailureChanged();
}

void PasskeysSettingsModel::setMessage(std::optional<QString> text, bool isError) {
    if (text == message_ && isError == messageIsError_) return;
    message_ = std::move(text);
    messageIsError_ = isError;
    emit messageChanged();
}

}  // namespace velto::ui::settings
