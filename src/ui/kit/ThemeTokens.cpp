#include "ui/kit/ThemeTokens.h"

namespace velto::ui::kit {

const std::array<ThemeToken, themeTokenCount>& themeTokens() {
    using K = ThemeToken::Kind;
    static constexpr std::array<ThemeToken, themeTokenCount> tokens = {{
        {"accent", K::fixed, 0xFF244EE0, 0xFF244EE0, {}},
        {"prominentTop", K::dynamic, 0xFF2D56EB, 0xFF4469F5, {}},
        {"prominentBottom", K::dynamic, 0xFF1E42C4, 0xFF2B4ED4, {}},
        {"prominentPressedTop", K::fixed, 0xFF1D4DBF, 0xFF1D4DBF, {}},
        {"prominentPressedBottom", K::fixed, 0xFF1841A2, 0xFF1841A2, {}},
        {"progressAccent", K::alias, 0xFF244EE0, 0xFF244EE0, "accent"},
        {"accentInk", K::dynamic, 0xFF244EE0, 0xFF82A8FF, {}},
        {"meetingCardAccent", K::alias, 0xFF244EE0, 0xFF82A8FF, "accentInk"},
        {"ink", K::dynamic, 0xFF151619, 0xFFF3F3F1, {}},
        {"inkSecondary", K::dynamic, 0xFF50535A, 0xFFADB0B8, {}},
        {"inkTertiary", K::dynamic, 0xFF747880, 0xFF80848E, {}},
        {"background", K::alias, 0xFFF8F8F6, 0xFF191B20, "canvas"},
        {"backdrop", K::dynamic, 0xFFF5F5F2, 0xFF12141A, {}},
        {"outline", K::dynamic, 0xFF7A7E8A, 0xFF788094, {}},
        {"canvas", K::dynamic, 0xFFF8F8F6, 0xFF191B20, {}},
        {"surface", K::dynamic, 0xFFFFFFFF, 0xFF21242B, {}},
        {"fieldSurface", K::alias, 0xFFFFFFFF, 0xFF21242B, "surface"},
        {"surfaceSecondary", K::dynamic, 0xFFF1F1EE, 0xFF282C34, {}},
        {"surfaceSunken", K::dynamic, 0xFFEDEEEB, 0xFF14161A, {}},
        {"previewSurface", K::alias, 0xFFFFFFFF, 0xFF21242B, "surface"},
        {"accentSoft", K::dynamic, 0xFFECF1FE, 0xFF263652, {}},
        {"selection", K::dynamic, 0xFF244EE0, 0xFF82A8FF, {}},
        {"auroraBlue", K::dynamic, 0xFF608AFF, 0xFF82A8FF, {}},
        {"coral", K::dynamic, 0xFFC44E37, 0xFFF09682, {}},
        {"coralSoft", K::dynamic, 0xFFFAEDE9, 0xFF3A2926, {}},
        {"violetSoft", K::dynamic, 0xFFEFEAFF, 0xFF302A46, {}},
        {"hairline", K::dynamic, 0xFFE5E5E1, 0xFF2E323B, {}},
        {"hairlineStrong", K::dynamic, 0xFFCFD0CA, 0xFF3E4350, {}},
        {"hairlineSoft", K::dynamic, 0xFFECECE8, 0xFF262932, {}},
        {"bubbleStroke", K::alias, 0xFFECECE8, 0xFF262932, "hairlineSoft"},
        {"bubbleFill", K::dynamic, 0xFFF6F6F6, 0xFF262932, {}},
        {"recording", K::dynamic, 0xFFBB343C, 0xFFFFB4B4, {}},
        {"warningInk", K::dynamic, 0xFF886012, 0xFFEDCE85, {}},
        {"warningSoft", K::dynamic, 0xFFFFF4D6, 0xFF393322, {}},
        {"destructive", K::fixed, 0xFFB33838, 0xFFB33838, {}},
        {"destructiveHover", K::fixed, 0xFF9B2D2D, 0xFF9B2D2D, {}},
        {"destructivePressed", K::fixed, 0xFF842525, 0xFF842525, {}},
        {"dangerInk", K::dynamic, 0xFFB33838, 0xFFFFB4B4, {}},
        {"dangerSoft", K::dynamic, 0xFFFCECEC, 0xFF3D252B, {}},
        {"teal", K::dynamic, 0xFF2F7D72, 0xFF8FD1C5, {}},
        {"tealSoft", K::dynamic, 0xFFE3F3F0, 0xFF1F3A36, {}},
        {"successInk", K::dynamic, 0xFF2E7D32, 0xFF9AD69D, {}},
        {"successSoft", K::dynamic, 0xFFE6F4E6, 0xFF22382A, {}},
        {"pink", K::dynamic, 0xFFB0306E, 0xFFF5A9CC, {}},
        {"pinkSoft", K::dynamic, 0xFFFBE8F1, 0xFF3D2533, {}},
        {"violet", K::dynamic, 0xFF6A4BC4, 0xFFC2B2FF, {}},
    }};
    return tokens;
}

const ThemeToken* themeToken(std::string_view name) {
    for (const ThemeToken& t : themeTokens())
        if (t.name == name) return &t;
    return nullptr;
}

QColor themeColor(const ThemeToken& token, Appearance appearance) {
    const ThemeToken* t = &token;
    if (t->kind == ThemeToken::Kind::alias)
        if (const ThemeToken* source = themeToken(t->source)) t = source;
    return QColor::fromRgb(appearance == Appearance::dark ? t->dark : t->light);
}

}  // namespace velto::ui::kit
