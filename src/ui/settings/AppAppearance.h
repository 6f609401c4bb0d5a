#pragma once
// The appearance the user chose under "app.appearance": the desktop's own (system), light or
// dark, stored as "system", "light" or "dark". A stored text is matched exactly; any other text,
// and no value, read as the system's choice.
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace velto::core {
class Preferences;
}

namespace velto::ui::settings {

class AppAppearance {
public:
    enum Case { system, light, dark };
    static constexpr const char* preferenceKey = "app.appearance";
    static constexpr std::array<Case, 3> allCases{system, light, dark};

    constexpr AppAppearance(Case value = system) : value_(value) {}
    constexpr operator Case() const { return value_; }

    // The case a stored text names, exactly and case-sensitively; none for any other text.
    static std::optional<AppAppearance> fromStored(QStringView text);
    // The current choice: "app.appearance" of the store (the shared one when none is given).
    static AppAppearance stored();
    static AppAppearance stored(const core::Preferences& preferences);

    [[nodiscard]] QString storedText() const;
    [[nodiscard]] const char* titleKey() const;
    // The title in the current language.
    [[nodiscard]] QString title() const;

private:
    Case value_;
};

}  // namespace velto::ui::settings
