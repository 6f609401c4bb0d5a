#pragma once
// The interface's colour tokens: 46 names in the order the theme declares them. Most have a light
// and a dark value; six are fixed (the same in both appearances) and six are aliases that show
// exactly the colour of another token. Plain data, readable from any thread.

#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace velto::ui::kit {

enum class Appearance { light, dark };

struct ThemeToken {
    enum class Kind { dynamic, fixed, alias };
    std::string_view name;     // "accent", "inkSecondary" …
    Kind kind;
    QRgb light;                // for an alias: its source's values
    QRgb dark;                 // equals light for a fixed token
    std::string_view source;   // the aliased token's name, empty otherwise
};

inline constexpr std::size_t themeTokenCount = 46;

// Every token, in declaration order.
const std::array<ThemeToken, themeTokenCount>& themeTokens();
// The token of that name, if any.
const ThemeToken* themeToken(std::string_view name);
// The token's colour in an appearance (an alias resolves to its source).
QColor themeColor(const ThemeToken& token, Appearance appearance);

// One of two colours for an appearance: dark when it is dark, light otherwise.
inline QColor pickColor(bool isDark, const QColor& dark, const QColor& light) { return isDark ? dark : light; }

}  // namespace velto::ui::kit
