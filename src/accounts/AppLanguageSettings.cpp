#include "accounts/AppLanguageSettings.h"

#include <nlohmann/json.hpp>

namespace velto::accounts {

namespace AppLanguageMatch {

std::optional<QString> match(const QString& tag, const QStringList& shipped) {
    QString normalised = tag;
    while (!normalised.isEmpty() && (normalised.front() == QLatin1Char(' ') || normalised.front() == QLatin1Char('\t')))
        normalised.remove(0, 1);
    while (!normalised.isEmpty() && (normalised.back() == QLatin1Char(' ') || normalised.back() == QLatin1Char('\t')))
        normalised.chop(1);
    normalised = normalised.replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    if (normalised.isEmpty()) return std::nullopt;
    for (const QString& candidate : shipped) {
        if (candidate.toLower() == normalised) return candidate;
    }
    const QStringList parts = normalised.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    QString base = parts.isEmpty() ? QString() : parts.front();
    if (base == QLatin1String("no") || base == QLatin1String("nn")) base = QStringLiteral("nb");
    for (const QString& candidate : shipped) {
        if (candidate.toLower() == base) return candidate;
    }
    return std::nullopt;
}

QString resolve(const std::optional<QString>& preferred, const QStringList& candidates, const QStringList& shipped) {
    QStringList all;
    if (preferred) all << *preferred;
    all << candidates;
    for (const QString& tag : all) {
        if (auto found = match(tag, shipped)) return *found;
    }
    return QStringLiteral("en");
}

}  // namespace AppLanguageMatch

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
        if (auto tag = AppLanguageMatch::match(*value, shipped_)) {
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
