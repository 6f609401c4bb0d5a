#include "core/Preferences.h"
#include "ui/kit/Theme.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto::ui::kit;

namespace {

QString hex(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

QColor tokenColor(const char* name, Appearance a) { return themeColor(*themeToken(name), a); }

}  // namespace

TEST(ThemeTokens, AllFortySixInDeclarationOrder) {
    const char* expected[] = {
        "accent", "prominentTop", "prominentBottom", "prominentPressedTop", "prominentPressedBottom", "progressAccent",
        "accentInk", "meetingCardAccent", "ink", "inkSecondary", "inkTertiary", "background", "backdrop", "outline",
        "canvas", "surface", "fieldSurface", "surfaceSecondary", "surfaceSunken", "previewSurface", "accentSoft",
        "selection", "auroraBlue", "coral", "coralSoft", "violetSoft", "hairline", "hairlineStrong", "hairlineSoft",
        "bubbleStroke", "bubbleFill", "recording", "warningInk", "warningSoft", "destructive", "destructiveHover",
        "destructivePressed", "dangerInk", "dangerSoft", "teal", "tealSoft", "successInk", "successSoft", "pink",
        "pinkSoft", "violet"};
    ASSERT_EQ(std::size(expected), themeTokens().size());
    for (std::size_t i = 0; i < themeTokens().size(); ++i) EXPECT_EQ(themeTokens()[i].name, expected[i]) << i;
}

TEST(ThemeTokens, ValuesPerAppearance) {
    struct Case { const char* token; const char* light; const char* dark; };
    const Case cases[] = {
        {"prominentTop", "#2D56EB", "#4469F5"}, {"accentInk", "#244EE0", "#82A8FF"}, {"ink", "#151619", "#F3F3F1"},
        {"canvas", "#F8F8F6", "#191B20"},       {"surface", "#FFFFFF", "#21242B"},   {"hairlineSoft", "#ECECE8", "#262932"},
        {"dangerInk", "#B33838", "#FFB4B4"},    {"violet", "#6A4BC4", "#C2B2FF"},    {"bubbleFill", "#F6F6F6", "#262932"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(tokenColor(c.token, Appearance::light)), c.light) << c.token;
        EXPECT_EQ(hex(tokenColor(c.token, Appearance::dark)), c.dark) << c.token;
    }
}

TEST(ThemeTokens, FixedTokensAreTheSameInBothAppearances) {
    int fixed = 0;
    for (const ThemeToken& t : themeTokens()) {
        if (t.kind != ThemeToken::Kind::fixed) continue;
        ++fixed;
        EXPECT_EQ(themeColor(t, Appearance::light), themeColor(t, Appearance::dark)) << t.name;
    }
    EXPECT_EQ(fixed, 6);
    EXPECT_EQ(hex(tokenColor("destructivePressed", Appearance::dark)), "#842525");
}

TEST(ThemeTokens, AliasesShowTheirSource) {
    const std::pair<const char*, const char*> aliases[] = {
        {"background", "canvas"},      {"fieldSurface", "surface"},     {"previewSurface", "surface"},
        {"bubbleStroke", "hairlineSoft"}, {"progressAccent", "accent"}, {"meetingCardAccent", "accentInk"}};
    int count = 0;
    for (const ThemeToken& t : themeTokens()) count += t.kind == ThemeToken::Kind::alias;
    EXPECT_EQ(count, 6);
    for (const auto& [alias, source] : aliases) {
        EXPECT_EQ(themeToken(alias)->source, source);
        for (Appearance a : {Appearance::light, Appearance::dark})
            EXPECT_EQ(tokenColor(alias, a), tokenColor(source, a)) << alias;
    }
}

TEST(ThemeTokens, PickChoosesDarkOnlyForDark) {
    EXPECT_EQ(pickColor(true, Qt::black, Qt::white), QColor(Qt::black));
    EXPECT_EQ(pickColor(false, Qt::black, Qt::white), QColor(Qt::white));
}

TEST(VeltoTheme, CurrentFollowsThePreferenceAndTheDesktopScheme) {
    velto::core::Preferences store;
    velto::core::Preferences::setShared(&store);
    VeltoTheme& theme = VeltoTheme::shared();
    QSignalSpy changed(&theme, &VeltoTheme::currentChanged);

    struct Case { const char* preference; int scheme; bool dark; };
    const Case cases[] = {
        {"system", 0, false}, {"system", 1, true}, {"system", 2, false}, {"system", 7, false},
        {"dark", 0, true},    {"light", 1, false}, {"sepia", 1, true},   {"sepia", 0, false},
    };
    for (const Case& c : cases) {
        theme.setAppearance(QString::fromLatin1(c.preference));
        theme.setSystemColorScheme(c.scheme);
        EXPECT_EQ(theme.isDark(), c.dark) << c.preference << " " << c.scheme;
        EXPECT_EQ(theme.current(), c.dark ? theme.dark() : theme.light());
        EXPECT_EQ(theme.current()->ink(), tokenColor("ink", c.dark ? Appearance::dark : Appearance::light));
    }
    EXPECT_GT(changed.count(), 0);
    theme.setSystemColorScheme(0);
    theme.setAppearance(QStringLiteral("system"));
    velto::core::Preferences::setShared(nullptr);
}

// Only a write that changes the choice tells the views: the same choice again, or another text
// that still reads as the desktop's own, changes nothing.
TEST(VeltoTheme, AChoiceEqualToTheCurrentOneChangesNothing) {
    velto::core::Preferences store;
    velto::core::Preferences::setShared(&store);
    VeltoTheme& theme = VeltoTheme::shared();
    theme.setSystemColorScheme(0);
    ASSERT_EQ(theme.appearance(), QStringLiteral("system"));
    QSignalSpy appearance(&theme, &VeltoTheme::appearanceChanged);
    QSignalSpy current(&theme, &VeltoTheme::currentChanged);

    struct Case { const char* stored; const char* reads; int appearanceSignals; int currentSignals; };
    const Case cases[] = {
        {"system", "system", 0, 0}, {"sepia", "system", 0, 0}, {"dark", "dark", 1, 1}, {"dark", "dark", 0, 0},
        {"Dark", "system", 1, 1},   {"light", "light", 1, 0},  {"light", "light", 0, 0}, {"", "system", 1, 0},
    };
    for (const Case& c : cases) {
        appearance.clear();
        current.clear();
        store.setValue("app.appearance", std::string(c.stored));
        EXPECT_EQ(theme.appearance(), QString::fromLatin1(c.reads)) << c.stored;
        EXPECT_EQ(appearance.count(), c.appearanceSignals) << c.stored;
        EXPECT_EQ(current.count(), c.currentSignals) << c.stored;
    }
    appearance.clear();
    theme.setAppearance(QStringLiteral("system"));  // already the choice
    store.remove("app.appearance");
    EXPECT_EQ(appearance.count(), 0);
    velto::core::Preferences::setShared(nullptr);
}

TEST(VeltoTheme, PalettesNameEveryToken) {
    const VeltoTheme& theme = VeltoTheme::shared();
    for (const ThemeToken& t : themeTokens()) {
        const QString name = QString::fromLatin1(t.name.data(), qsizetype(t.name.size()));
        EXPECT_EQ(theme.dark()->color(name), themeColor(t, Appearance::dark)) << t.name;
        EXPECT_EQ(theme.light()->property(t.name.data()).value<QColor>(), themeColor(t, Appearance::light)) << t.name;
    }
    EXPECT_FALSE(theme.light()->color(QStringLiteral("nothing")).isValid());
}
