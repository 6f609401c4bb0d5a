#pragma once
// How the application follows the account's language. The account's value (as the service keeps
// it) is matched to a shipped language and written as the application's own language override
// ("AppleLanguages", one tag), read at the next launch. The override is recorded under
// "language.ownOverride", so an override the application did not write is left alone unless the
// user explicitly picks the automatic language. Tags are matched by the application's one rule
// (api::AppLanguage::match).
#include "core/Preferences.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto::accounts {

class AppLanguageSettings {
public:
    static constexpr const char* kAppliedAccountValue = "language.appliedAccountValue";
    static constexpr const char* kOverride = "AppleLanguages";
    static constexpr const char* kOwnOverride = "language.ownOverride";
    static constexpr const char* kShownForCache = "language.shownForCache";

    AppLanguageSettings(core::Preferences& defaults, QStringList shipped) : defaults_(&defaults), shipped_(std::move(shipped)) {}
    // The shared preference store and the application's shipped languages.
    static AppLanguageSettings standard();

    [[nodiscard]] core::Preferences& defaults() const { return *defaults_; }
    [[nodiscard]] const QStringList& shipped() const { return shipped_; }
    [[nodiscard]] std::optional<QString> appliedAccountValue() const;
    [[nodiscard]] std::optional<QStringList> languageOverride() const;

    // Records the account value and writes or withdraws the application's own override.
    void apply(const std::optional<QString>& value);
    // The user's choice: a value is applied; none (automatic) removes every override.
    void followAccount(const std::optional<QString>& value);
    // Applies the value only when it differs from the one last applied.
    bool followAccountIfChanged(const std::optional<QString>& value);
    bool noteShownForCache(const QString& tag);

private:
    core::Preferences* defaults_;
    QStringList shipped_;
};

}  // namespace velto::accounts
