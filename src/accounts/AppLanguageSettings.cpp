#include "accounts/AppLanguageSettings.h"

#include "api/AppLanguage.h"

#include <nlohmann/json.hpp>

namespace velto::accounts {

AppLanguageSettings AppLanguageSettings::standard() { return {core::Preferences::shared(), api::AppLanguage::shipped()}; }

std::optional<QString> AppLanguageSettings::appliedAccountValue() const {
    if (auto v = defaults_->stringValue(kAppliedAccountValue)) return QString::fromStdString(*v);
    return std::nullopt;
}

std::optional<QStringList> AppLanguageSettings::languageOverride() const {
    auto list = defaults_->stringListValue(kOverride);
    if (!list) return std::nullopt;
    QStringList out;
    for (const auto& tag : *list) out << QString::fromStdString(tag);
    return out;
}

void AppLanguageSettings::apply(const std::optional<QString>& value) {
    if (value) {
        defaults_->setValue(kAppliedAccountValue, value->toStdString());
        if (auto tag = api::AppLanguage::match(*value, shipped_)) {
            defaults_->setValue(kOverride, nlohmann::json::array({tag->toStdString()}));
            defaults_->setValue(kOwnOverride, tag->toStdString());
            return;
        }
    } else {
        defaults_->remove(kAppliedAccountValue);
    }
    if (auto own = defaults_->stringValue(kOwnOverride)) {
        if (languageOverride() == QStringList{QString::fromStdString(*own)}) defaults_->remove(kOverride);
    }
    defaults_->remove(kOwnOverride);
}

void AppLanguageSettings::followAccount(const std::optional<QString>& value) {
    if (value) return apply(value);
    defaults_->remove(kAppliedAccountValue);
    defaults_->remove(kOverride);
    defaults_->remove(kOwnOverride);
}

bool AppLanguageSettings::followAccountIfChanged(const std::optional<QString>& value) {
    if (value == appliedAccountValue()) return false;
    apply(value);
    return true;
}

bool AppLanguageSettings::noteShownForCache(const QString& tag) {
    const QString shown = QString::fromStdString(defaults_->stringValue(kShownForCache).value_or("en"));
    if (shown == tag) return false;
    defaults_->setValue(kShownForCache, tag.toStdString());
    return true;
}

}  // namespace velto::accounts
