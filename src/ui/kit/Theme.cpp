#include "ui/kit/Theme.h"

#include "core/Preferences.h"
#include "platform/desktop/DesktopSettings.h"
#include "ui/kit/Typography.h"

#include <QCoreApplication>

namespace velto::ui {

namespace {
const std::string appearanceKey = "app.appearance";
}

VeltoPalette::VeltoPalette(Appearance appearance, QObject* parent) : QObject(parent), appearance_(appearance) {
    const auto& tokens = themeTokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) colors_[i] = themeColor(tokens[i], appearance);
}

QColor VeltoPalette::color(const QString& token) const {
    const QByteArray name = token.toUtf8();
    const auto& tokens = themeTokens();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].name == std::string_view(name.constData(), std::size_t(name.size()))) return colors_[i];
    return {};
}

VeltoTheme::VeltoTheme()
    : light_(new VeltoPalette(Appearance::light, this)), dark_(new VeltoPalette(Appearance::dark, this)) {
    watchStore();
    // The desktop's colour scheme and text scale, as the portal reports them.
    if (QCoreApplication::instance()) {
        auto& desktop = platform::DesktopSettings::shared();
        auto follow = [this, &desktop] {
            setSystemColorScheme(desktop.colorScheme());
            if (!qFuzzyCompare(textScale(), desktop.textScale())) {
                setTextScale(desktop.textScale());
                emit headlineChanged();
            }
        };
        connect(&desktop, &platform::DesktopSettings::settingChanged, this, follow);
        systemColorScheme_ = desktop.colorScheme();
    }
    dark_current_ = isDark();
}

void VeltoTheme::watchStore() const {
    // The process-wide store can be replaced (tests, parked accounts): follow the one in use.
    Preferences* store = &Preferences::shared();
    if (store == watched_) return;
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = store;
    auto* self = const_cast<VeltoTheme*>(this);
    connect(store, &Preferences::changed, self, [self](const QString& key) {
        if (key.toStdString() != appearanceKey) return;
        // A write that leaves the choice as it was ("system" over an unknown text, the same text
        // again) changes nothing.
        const QString now = self->appearance();
        if (now == self->appearanceSeen_) return;
        self->appearanceSeen_ = now;
        emit self->appearanceChanged();
        self->recompute();
    });
    appearanceSeen_ = readAppearance();
}

VeltoTheme& VeltoTheme::shared() {
    static VeltoTheme* theme = new VeltoTheme;
    return *theme;
}

VeltoTheme* VeltoTheme::create(QQmlEngine*, QJSEngine*) {
    VeltoTheme* theme = &shared();
    QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
    return theme;
}

QString VeltoTheme::appearance() const {
    watchStore();
    return readAppearance();
}

QString VeltoTheme::readAppearance() {
    const auto value = Preferences::shared().stringValue(appearanceKey);
    if (value == "light") return QStringLiteral("light");
    if (value == "dark") return QStringLiteral("dark");
    return QStringLiteral("system");
}

void VeltoTheme::setAppearance(const QString& value) {
    if (value == appearance()) return;
    Preferences::shared().setValue(appearanceKey, value.toStdString());
    recompute();
}

bool VeltoTheme::isDark() const {
    const QString chosen = appearance();
    if (chosen == QLatin1String("dark")) return true;
    if (chosen == QLatin1String("light")) return false;
    return systemColorScheme_ == 1;
}

void VeltoTheme::setSystemColorScheme(int scheme) {
    if (scheme == systemColorScheme_) return;
    systemColorScheme_ = scheme;
    emit systemColorSchemeChanged();
    recompute();
}

void VeltoTheme::recompute() {
    watchStore();
    const bool dark = isDark();
    if (dark == dark_current_) return;
    dark_current_ = dark;
    emit currentChanged();
}

QStringList VeltoTheme::tokenNames() const {
    QStringList names;
    for (const ThemeToken& t : themeTokens()) names << QString::fromLatin1(t.name.data(), qsizetype(t.name.size()));
    return names;
}

QFont VeltoTheme::headline() const {
    // The desktop's headline size, scaled with title2 from 24 up and with headline below it
    // (every style scales by the same factor here).
    const double size = textStylePointSize(TextStyle::headline);
    return veltoFixedFont(size, FontWeight::semibold);
}

}  // namespace velto::ui
