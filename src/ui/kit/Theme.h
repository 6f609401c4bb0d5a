#pragma once
// The theme as QML sees it: the singleton VeltoTheme with a light, a dark and a current palette.
// Qt 6.4 has neither a colour-scheme API nor attached properties that reach a whole subtree, so a
// view that forces an appearance passes its palette down (every kit control has a `palette`
// property whose default is VeltoTheme.current).
//
// `current` follows the preference "app.appearance": "light", "dark", or anything else for the
// desktop's own choice, which is the portal's "color-scheme" (1 dark, anything else light).

#include "ui/kit/ThemeTokens.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::core {
class Preferences;
}

namespace velto::ui::kit {

// One appearance's colours, a property per token.
class VeltoPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("palettes come from VeltoTheme")
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor prominentTop READ prominentTop CONSTANT)
    Q_PROPERTY(QColor prominentBottom READ prominentBottom CONSTANT)
    Q_PROPERTY(QColor prominentPressedTop READ prominentPressedTop CONSTANT)
    Q_PROPERTY(QColor prominentPressedBottom READ prominentPressedBottom CONSTANT)
    Q_PROPERTY(QColor progressAccent READ progressAccent CONSTANT)
    Q_PROPERTY(QColor accentInk READ accentInk CONSTANT)
    Q_PROPERTY(QColor meetingCardAccent READ meetingCardAccent CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor inkSecondary READ inkSecondary CONSTANT)
    Q_PROPERTY(QColor inkTertiary READ inkTertiary CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor backdrop READ backdrop CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor canvas READ canvas CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor fieldSurface READ fieldSurface CONSTANT)
    Q_PROPERTY(QColor surfaceSecondary READ surfaceSecondary CONSTANT)
    Q_PROPERTY(QColor surfaceSunken READ surfaceSunken CONSTANT)
    Q_PROPERTY(QColor previewSurface READ previewSurface CONSTANT)
    Q_PROPERTY(QColor accentSoft READ accentSoft CONSTANT)
    Q_PROPERTY(QColor selection READ selection CONSTANT)
    Q_PROPERTY(QColor auroraBlue READ auroraBlue CONSTANT)
    Q_PROPERTY(QColor coral READ coral CONSTANT)
    Q_PROPERTY(QColor coralSoft READ coralSoft CONSTANT)
    Q_PROPERTY(QColor violetSoft READ violetSoft CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor hairlineStrong READ hairlineStrong CONSTANT)
    Q_PROPERTY(QColor hairlineSoft READ hairlineSoft CONSTANT)
    Q_PROPERTY(QColor bubbleStroke READ bubbleStroke CONSTANT)
    Q_PROPERTY(QColor bubbleFill READ bubbleFill CONSTANT)
    Q_PROPERTY(QColor recording READ recording CONSTANT)
    Q_PROPERTY(QColor warningInk READ warningInk CONSTANT)
    Q_PROPERTY(QColor warningSoft READ warningSoft CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor destructiveHover READ destructiveHover CONSTANT)
    Q_PROPERTY(QColor destructivePressed READ destructivePressed CONSTANT)
    Q_PROPERTY(QColor dangerInk READ dangerInk CONSTANT)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft CONSTANT)
    Q_PROPERTY(QColor teal READ teal CONSTANT)
    Q_PROPERTY(QColor tealSoft READ tealSoft CONSTANT)
    Q_PROPERTY(QColor successInk READ successInk CONSTANT)
    Q_PROPERTY(QColor successSoft READ successSoft CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor pinkSoft READ pinkSoft CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)

public:
    explicit VeltoPalette(Appearance appearance, QObject* parent = nullptr);
    bool isDark() const { return appearance_ == Appearance::dark; }
    Appearance appearance() const { return appearance_; }
    // The colour of a token by name; an invalid colour for a name that is no token.
    Q_INVOKABLE QColor color(const QString& token) const;

    QColor accent() const { return colors_[0]; }
    QColor prominentTop() const { return colors_[1]; }
    QColor prominentBottom() const { return colors_[2]; }
    QColor prominentPressedTop() const { return colors_[3]; }
    QColor prominentPressedBottom() const { return colors_[4]; }
    QColor progressAccent() const { return colors_[5]; }
    QColor accentInk() const { return colors_[6]; }
    QColor meetingCardAccent() const { return colors_[7]; }
    QColor ink() const { return colors_[8]; }
    QColor inkSecondary() const { return colors_[9]; }
    QColor inkTertiary() const { return colors_[10]; }
    QColor background() const { return colors_[11]; }
    QColor backdrop() const { return colors_[12]; }
    QColor outline() const { return colors_[13]; }
    QColor canvas() const { return colors_[14]; }
    QColor surface() const { return colors_[15]; }
    QColor fieldSurface() const { return colors_[16]; }
    QColor surfaceSecondary() const { return colors_[17]; }
    QColor surfaceSunken() const { return colors_[18]; }
    QColor previewSurface() const { return colors_[19]; }
    QColor accentSoft() const { return colors_[20]; }
    QColor selection() const { return colors_[21]; }
    QColor auroraBlue() const { return colors_[22]; }
    QColor coral() const { return colors_[23]; }
    QColor coralSoft() const { return colors_[24]; }
    QColor violetSoft() const { return colors_[25]; }
    QColor hairline() const { return colors_[26]; }
    QColor hairlineStrong() const { return colors_[27]; }
    QColor hairlineSoft() const { return colors_[28]; }
    QColor bubbleStroke() const { return colors_[29]; }
    QColor bubbleFill() const { return colors_[30]; }
    QColor recording() const { return colors_[31]; }
    QColor warningInk() const { return colors_[32]; }
    QColor warningSoft() const { return colors_[33]; }
    QColor destructive() const { return colors_[34]; }
    QColor destructiveHover() const { return colors_[35]; }
    QColor destructivePressed() const { return colors_[36]; }
    QColor dangerInk() const { return colors_[37]; }
    QColor dangerSoft() const { return colors_[38]; }
    QColor teal() const { return colors_[39]; }
    QColor tealSoft() const { return colors_[40]; }
    QColor successInk() const { return colors_[41]; }
    QColor successSoft() const { return colors_[42]; }
    QColor pink() const { return colors_[43]; }
    QColor pinkSoft() const { return colors_[44]; }
    QColor violet() const { return colors_[45]; }

private:
    Appearance appearance_;
    std::array<QColor, themeTokenCount> colors_;
};

class VeltoTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::kit::VeltoPalette* light READ light CONSTANT)
    Q_PROPERTY(velto::ui::kit::VeltoPalette* dark READ dark CONSTANT)
    Q_PROPERTY(velto::ui::kit::VeltoPalette* current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY currentChanged)
    // "light", "dark" or "system": the preference "app.appearance" as it stands.
    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    // The desktop's colour scheme as the portal reports it (0 none, 1 dark, 2 light).
    Q_PROPERTY(int systemColorScheme READ systemColorScheme NOTIFY systemColorSchemeChanged)
    // The shared headline style: the family's SemiBold face at the desktop's headline size.
    Q_PROPERTY(QFont headline READ headline NOTIFY headlineChanged)
    // The token names in declaration order.
    Q_PROPERTY(QStringList tokenNames READ tokenNames CONSTANT)

public:
    // The process-wide theme; QML's singleton is this object.
    static VeltoTheme& shared();
    static VeltoTheme* create(QQmlEngine*, QJSEngine*);

    VeltoPalette* light() const { return light_; }
    VeltoPalette* dark() const { return dark_; }
    VeltoPalette* current() const { return isDark() ? dark_ : light_; }
    bool isDark() const;
    QString appearance() const;
    // Writes the preference "app.appearance".
    void setAppearance(const QString& value);
    int systemColorScheme() const { return systemColorScheme_; }
    // What the portal said; tests set it directly.
    Q_INVOKABLE void setSystemColorScheme(int scheme);
    QFont headline() const;
    QStringList tokenNames() const;

    // The dark colour for a dark appearance, the light one otherwise.
    Q_INVOKABLE QColor pick(bool isDark, const QColor& dark, const QColor& light) const {
        return pickColor(isDark, dark, light);
    }
    Q_INVOKABLE velto::ui::kit::VeltoPalette* palette(bool dark) const { return dark ? dark_ : light_; }
    // Gives the standard controls of a popup the appearance's colours. Windows get them as they are
    // shown, but a popup's header and footer do not inherit its window's palette.
    Q_INVOKABLE void paintControls(QObject* target) const;

signals:
    void currentChanged();
    void appearanceChanged();
    void systemColorSchemeChanged();
    void headlineChanged();

private:
    VeltoTheme();
    void recompute();
    void watchStore() const;
    static QString readAppearance();

    VeltoPalette* light_;
    VeltoPalette* dark_;
    int systemColorScheme_ = 0;
    bool dark_current_ = false;
    mutable QPointer<core::Preferences> watched_;
    // The choice as last told to the views.
    mutable QString appearanceSeen_;
};

}  // namespace velto::ui::kit
