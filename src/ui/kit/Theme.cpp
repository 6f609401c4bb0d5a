#include "ui/kit/Theme.h"

#include "core/Preferences.h"
#include "platform/desktop/DesktopSettings.h"
#include "ui/kit/KeyboardRules.h"
#include "ui/kit/Typography.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace velto::ui::kit {

namespace {
const std::string appearanceKey = "app.appearance";
// On a window or control whose palette this theme paints: the colours it had before, by role.
constexpr const char* lightColorsProperty = "_veltoLightControlColors";

// The standard controls (dialogs, their buttons and fields) draw from the palette of their window
// or popup, which starts as the platform's light one. In the dark appearance the roles below are
// the dark tokens; in the light appearance they go back to what they were.
struct ControlRole {
    const char* group;  // nullptr: every group
    const char* name;
};
constexpr ControlRole controlRoles[] = {
    {nullptr, "window"}, {nullptr, "windowText"}, {nullptr, "base"}, {nullptr, "alternateBase"},
    {nullptr, "text"}, {nullptr, "button"}, {nullptr, "buttonText"}, {nullptr, "placeholderText"},
    {nullptr, "highlight"}, {nullptr, "highlightedText"}, {nullptr, "toolTipBase"}, {nullptr, "toolTipText"},
    {nullptr, "link"}, {nullptr, "light"}, {nullptr, "midlight"}, {nullptr, "mid"}, {nullptr, "dark"},
    {nullptr, "shadow"}, {"disabled", "windowText"}, {"disabled", "text"}, {"disabled", "buttonText"},
};

QColor darkColor(const ControlRole& role, const VeltoPalette& t) {
    const std::string_view name = role.name;
    if (role.group) return t.inkTertiary();
    if (name == "window" || name == "toolTipBase") return t.surface();
    if (name == "windowText" || name == "text" || name == "buttonText" || name == "toolTipText") return t.ink();
    if (name == "base") return t.fieldSurface();
    if (name == "alternateBase") return t.surfaceSunken();
    if (name == "button") return t.surfaceSecondary();
    if (name == "placeholderText") return t.inkTertiary();
    if (name == "highlight") return t.accent();
    if (name == "link") return t.accentInk();
    if (name == "light") return t.hairlineSoft();
    if (name == "midlight") return t.hairline();
    if (name == "mid") return t.hairlineStrong();
    if (name == "dark") return t.backdrop();
    if (name == "highlightedText") return QColor(Qt::white);
    return QColor(Qt::black);
}

QString roleKey(const ControlRole& role) {
    return role.group ? QLatin1String(role.group) + u'.' + QLatin1String(role.name) : QString::fromLatin1(role.name);
}

// The controls' own palette object, not a QML property of that name that a view declares over it.
QObject* controlsPalette(QObject* target) {
    const QMetaObject* meta = target->metaObject();
    while (meta && QByteArray(meta->className()).contains("_QML")) meta = meta->superClass();
    const int index = meta ? meta->indexOfProperty("palette") : -1;
    return index < 0 ? nullptr : meta->property(index).read(target).value<QObject*>();
}

QObject* roleHolder(QObject* palette, const ControlRole& role) {
    return role.group ? palette->property(role.group).value<QObject*>() : palette;
}

// One control and the palette it inherits from (nullptr for none), in the order the walk meets them.
struct Painted {
    QObject* target;
    QObject* palette;
    QObject* parent;
};

// A window; or a popup, with the controls inside it. Qt Quick does not pass a palette changed on a
// popup after it was made on to its title, body or footer, so each control there is painted too.
// A role a control sets itself (its colour differs from what it would inherit) stays its own.
void paintControls(QObject* root, bool dark, const VeltoPalette& tokens) {
    // In the light appearance a window or popup never painted dark still has its own colours:
    // there is nothing to note and nothing to give back. (Noting them would make a palette for
    // every control inside it, which most dialogs, made with their page and never opened, do
    // not need.) The first dark paint notes them as they are then.
    if (!dark && !root->property(lightColorsProperty).isValid()) return;
    std::vector<Painted> walk;
    QObject* rootParent = nullptr;
    if (!qobject_cast<QQuickWindow*>(root))
        if (auto* parentItem = root->property("parent").value<QQuickItem*>()) rootParent = parentItem->window();
    if (QObject* palette = controlsPalette(root)) walk.push_back({root, palette, rootParent});
    else return;
    if (!qobject_cast<QQuickWindow*>(root)) {
        std::vector<std::pair<QQuickItem*, QObject*>> pending;
        for (const char* part : {"background", "contentItem", "header", "footer"})
            if (auto* item = root->property(part).value<QQuickItem*>()) pending.emplace_back(item, root);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            auto [item, inheritsFrom] = pending[i];
            QObject* from = inheritsFrom;
            if (QObject* palette = controlsPalette(item)) {
                walk.push_back({item, palette, inheritsFrom});
                from = item;
            }
            for (QQuickItem* child : item->childItems()) pending.emplace_back(child, from);
        }
    }
    // First note, for each control met for the first time, what its roles were, before any changes.
    for (const Painted& p : walk) {
        if (p.target->property(lightColorsProperty).isValid()) continue;
        const QVariantMap parentColors = p.parent ? p.parent->property(lightColorsProperty).toMap() : QVariantMap();
        QObject* parentPalette = p.parent ? controlsPalette(p.parent) : nullptr;
        QVariantMap colors;
        for (const ControlRole& role : controlRoles) {
            QObject* holder = roleHolder(p.palette, role);
            if (!holder) continue;
            const QColor now = holder->property(role.name).value<QColor>();
            const QString key = roleKey(role);
            if (!parentPalette) {
                colors.insert(key, now);
                continue;
            }
            QObject* parentHolder = roleHolder(parentPalette, role);
            if (!parentHolder || parentHolder->property(role.name).value<QColor>() != now) continue;
            colors.insert(key, parentColors.contains(key) ? parentColors.value(key) : QVariant(now));
        }
        p.target->setProperty(lightColorsProperty, colors);
    }
    for (const Painted& p : walk) {
        const QVariantMap colors = p.target->property(lightColorsProperty).toMap();
        for (const ControlRole& role : controlRoles) {
            const auto it = colors.find(roleKey(role));
            if (it == colors.end()) continue;
            if (QObject* holder = roleHolder(p.palette, role))
                holder->setProperty(role.name, dark ? darkColor(role, tokens) : it->value<QColor>());
        }
    }
}

// Paints each window's controls as it is shown.
class ControlsPainter : public QObject {
public:
    explicit ControlsPainter(VeltoTheme* theme) : QObject(theme), theme_(theme) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && theme_->isDark())
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) paintControls(window, true, *theme_->current());
        return false;
    }

private:
    VeltoTheme* theme_;
};
}  // namespace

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
        auto& desktop = platform::desktop::DesktopSettings::shared();
        auto follow = [this, &desktop] {
            setSystemColorScheme(desktop.colorScheme());
            if (!qFuzzyCompare(textScale(), desktop.textScale())) {
                setTextScale(desktop.textScale());
                emit headlineChanged();
            }
        };
        connect(&desktop, &platform::desktop::DesktopSettings::settingChanged, this, follow);
        systemColorScheme_ = desktop.colorScheme();
    }
    dark_current_ = isDark();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QCoreApplication::instance()->installEventFilter(new ControlsPainter(this));
}

void VeltoTheme::watchStore() const {
    // The process-wide store can be replaced (tests, parked accounts): follow the one in use.
    core::Preferences* store = &core::Preferences::shared();
    if (store == watched_) return;
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = store;
    auto* self = const_cast<VeltoTheme*>(this);
    connect(store, &core::Preferences::changed, self, [self](const QString& key) {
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
    // The first view made: the keyboard's rules hold for every window from here on.
    KeyboardRules::install();
    VeltoTheme* theme = &shared();
    QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
    return theme;
}

QString VeltoTheme::appearance() const {
    watchStore();
    return readAppearance();
}

QString VeltoTheme::readAppearance() {
    const auto value = core::Preferences::shared().stringValue(appearanceKey);
    if (value == "light") return QStringLiteral("light");
    if (value == "dark") return QStringLiteral("dark");
    return QStringLiteral("system");
}

void VeltoTheme::setAppearance(const QString& value) {
    if (value == appearance()) return;
    core::Preferences::shared().setValue(appearanceKey, value.toStdString());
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
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) velto::ui::kit::paintControls(quick, dark, *current());
    emit currentChanged();
}

void VeltoTheme::paintControls(QObject* target) const {
    if (target) velto::ui::kit::paintControls(target, isDark(), *current());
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

}  // namespace velto::ui::kit
