#include "ui/kit/ButtonStyle.h"
#include "ui/kit/Dropdown.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace velto::ui::kit;
using Paint = ButtonLook::Paint;

namespace {

// A colour named by token ("dangerInk"), "white", "black" or "clear", at an opacity.
struct Swatch {
    const char* name;
    double alpha = 1;
};

QColor resolve(const Swatch& s, const VeltoPalette& p) {
    QColor c = QLatin1String(s.name) == QLatin1String("white")   ? QColor(Qt::white)
               : QLatin1String(s.name) == QLatin1String("black") ? QColor(Qt::black)
               : QLatin1String(s.name) == QLatin1String("clear") ? QColor(Qt::transparent)
                                                                 : p.color(QString::fromLatin1(s.name));
    c.setAlphaF(float(c.alphaF() * s.alpha));
    return c;
}

struct LookCase {
    const char* name;
    ButtonKind kind;
    bool destructiveRole;
    ButtonState state;
    Swatch text;
    FontWeight weight;
    Paint fill;
    Swatch fillTop, fillBottom;
    Paint border;
    Swatch borderTop;
    Swatch shadow;
    double brightness, scale;
};

constexpr ButtonState rest{true, false, false}, hover{true, true, false}, press{true, true, true};
constexpr ButtonState off{false, false, false}, offHover{false, true, false};

const LookCase cases[] = {
    {"primary at rest", ButtonKind::primary, false, rest, {"white"}, FontWeight::semibold, Paint::gradient,
     {"prominentTop"}, {"prominentBottom"}, Paint::gradient, {"white", 0.34}, {"accent", 0.24}, 0, 1},
    {"primary pressed", ButtonKind::primary, false, press, {"white"}, FontWeight::semibold, Paint::gradient,
     {"prominentPressedTop"}, {"prominentPressedBottom"}, Paint::gradient, {"white", 0.34}, {"accent", 0.14}, 0, 0.985},
    {"primary, destructive role", ButtonKind::primary, true, rest, {"white"}, FontWeight::semibold, Paint::solid,
     {"destructive"}, {"destructive"}, Paint::gradient, {"white", 0.34}, {"clear"}, 0, 1},
    {"primary, destructive role, hovered", ButtonKind::primary, true, hover, {"white"}, FontWeight::semibold,
     Paint::solid, {"destructiveHover"}, {"destructiveHover"}, Paint::gradient, {"white", 0.34}, {"clear"}, 0.04, 1},
    {"primary, destructive role, pressed", ButtonKind::primary, true, press, {"white"}, FontWeight::semibold,
     Paint::solid, {"destructivePressed"}, {"destructivePressed"}, Paint::gradient, {"white", 0.34}, {"clear"}, 0, 0.985},
    {"secondary, destructive role, at rest", ButtonKind::secondary, true, rest, {"dangerInk"}, FontWeight::medium,
     Paint::solid, {"surface"}, {"surface"}, Paint::solid, {"hairline"}, {"black", 0.05}, 0, 1},
    {"secondary, destructive role, hovered", ButtonKind::secondary, true, hover, {"dangerInk"}, FontWeight::medium,
     Paint::solid, {"dangerSoft"}, {"dangerSoft"}, Paint::solid, {"dangerInk"}, {"black", 0.05}, 0, 1},
    {"secondary hovered", ButtonKind::secondary, false, hover, {"ink"}, FontWeight::medium, Paint::solid,
     {"surfaceSecondary", 0.85}, {"surfaceSecondary", 0.85}, Paint::solid, {"hairlineStrong"}, {"black", 0.05}, 0, 1},
    {"destructiveSecondary at rest", ButtonKind::destructiveSecondary, false, rest, {"ink"}, FontWeight::medium,
     Paint::solid, {"surface"}, {"surface"}, Paint::solid, {"hairline"}, {"black", 0.05}, 0, 1},
    {"destructiveSecondary hovered", ButtonKind::destructiveSecondary, false, hover, {"dangerInk"}, FontWeight::medium,
     Paint::solid, {"dangerSoft"}, {"dangerSoft"}, Paint::solid, {"dangerInk"}, {"black", 0.05}, 0, 1},
    {"destructiveSecondary pressed", ButtonKind::destructiveSecondary, false, press, {"dangerInk"},
     FontWeight::medium, Paint::solid, {"dangerSoft"}, {"dangerSoft"}, Paint::solid, {"dangerInk"}, {"black", 0.02},
     0, 0.985},
    {"quiet at rest", ButtonKind::quiet, false, rest, {"ink"}, FontWeight::medium, Paint::none, {"clear"}, {"clear"},
     Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"quiet hovered", ButtonKind::quiet, false, hover, {"ink"}, FontWeight::medium, Paint::solid,
     {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"quiet pressed", ButtonKind::quiet, false, press, {"ink"}, FontWeight::medium, Paint::solid, {"hairline"},
     {"hairline"}, Paint::none, {"clear"}, {"clear"}, 0, 0.985},
    {"link at rest", ButtonKind::link, false, rest, {"accentInk"}, FontWeight::medium, Paint::none, {"clear"},
     {"clear"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"destructiveQuiet hovered", ButtonKind::destructiveQuiet, false, hover, {"dangerInk"}, FontWeight::medium,
     Paint::solid, {"dangerSoft"}, {"dangerSoft"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    // Disabled: tertiary text, surfaceSecondary for filled and bordered kinds, no border on filled
    // kinds, no shadow, brightness or scale.
    {"primary disabled", ButtonKind::primary, false, {false, true, true}, {"inkTertiary"}, FontWeight::semibold,
     Paint::solid, {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"destructive disabled", ButtonKind::destructive, false, off, {"inkTertiary"}, FontWeight::semibold,
     Paint::solid, {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"secondary disabled", ButtonKind::secondary, false, off, {"inkTertiary"}, FontWeight::medium, Paint::solid,
     {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::solid, {"hairline"}, {"clear"}, 0, 1},
    {"secondary disabled, hovered", ButtonKind::secondary, true, offHover, {"inkTertiary"}, FontWeight::medium,
     Paint::solid, {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::solid, {"hairlineStrong"}, {"clear"}, 0, 1},
    {"destructiveSecondary disabled", ButtonKind::destructiveSecondary, false, offHover, {"inkTertiary"},
     FontWeight::medium, Paint::solid, {"surfaceSecondary"}, {"surfaceSecondary"}, Paint::solid, {"hairlineStrong"},
     {"clear"}, 0, 1},
    {"quiet disabled", ButtonKind::quiet, false, {false, true, true}, {"inkTertiary"}, FontWeight::medium,
     Paint::none, {"clear"}, {"clear"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"link disabled", ButtonKind::link, false, off, {"inkTertiary"}, FontWeight::medium, Paint::none, {"clear"},
     {"clear"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
    {"destructiveQuiet disabled", ButtonKind::destructiveQuiet, false, offHover, {"inkTertiary"},
     FontWeight::medium, Paint::none, {"clear"}, {"clear"}, Paint::none, {"clear"}, {"clear"}, 0, 1},
};

bool sameColor(const QColor& a, const QColor& b) {
    if (a.alpha() == 0 && b.alpha() == 0) return true;
    return a.rgba() == b.rgba();
}

}  // namespace

TEST(ButtonLookTable, EveryCaseInBothAppearances) {
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        VeltoPalette p(appearance);
        for (const LookCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? " (dark)" : " (light)"));
            const ButtonLook l = buttonLook(c.kind, c.destructiveRole, std::nullopt, c.state, p);
            EXPECT_TRUE(sameColor(l.text, resolve(c.text, p))) << l.text.name(QColor::HexArgb).toStdString();
            EXPECT_EQ(l.weight, c.weight);
            EXPECT_EQ(l.fill, c.fill);
            if (c.fill != Paint::none) {
                EXPECT_TRUE(sameColor(l.fillTop, resolve(c.fillTop, p))) << l.fillTop.name(QColor::HexArgb).toStdString();
                EXPECT_TRUE(sameColor(l.fillBottom, resolve(c.fillBottom, p)));
            }
            EXPECT_EQ(l.border, c.border);
            if (c.border != Paint::none) EXPECT_TRUE(sameColor(l.borderTop, resolve(c.borderTop, p)));
            if (c.border == Paint::gradient) EXPECT_TRUE(sameColor(l.borderBottom, resolve({"black", 0.14}, p)));
            EXPECT_TRUE(sameColor(l.shadow, resolve(c.shadow, p))) << l.shadow.name(QColor::HexArgb).toStdString();
            EXPECT_DOUBLE_EQ(l.brightness, c.brightness);
            EXPECT_DOUBLE_EQ(l.scale, c.scale);
        }
    }
}

TEST(ButtonLook, ColourOverridesAndShadowGeometry) {
    VeltoPalette p(Appearance::light);
    const QColor teal = p.teal();
    struct Case {
        const char* name;
        ButtonKind kind;
        ButtonState state;
        QColor text, fill;
        double radius, y;
    } table[] = {
        // A filled button with a colour is that colour flat in every state.
        {"primary coloured, rest", ButtonKind::primary, rest, Qt::white, teal, 4, 2},
        {"primary coloured, hovered", ButtonKind::primary, hover, Qt::white, teal, 6, 2},
        {"primary coloured, pressed", ButtonKind::primary, press, Qt::white, teal, 6, 0.5},
        {"secondary coloured", ButtonKind::secondary, rest, teal, p.surface(), 2.5, 1},
        {"secondary coloured, pressed", ButtonKind::secondary, press, teal, p.surfaceSecondary(), 2.5, 0.5},
        {"link coloured", ButtonKind::link, rest, teal, Qt::transparent, 0, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const ButtonLook l = buttonLook(c.kind, false, teal, c.state, p);
        EXPECT_TRUE(sameColor(l.text, c.text));
        if (c.fill.alpha()) {
            EXPECT_EQ(l.fill, Paint::solid);
            EXPECT_TRUE(sameColor(l.fillTop, c.fill));
        } else {
            EXPECT_EQ(l.fill, Paint::none);
        }
        EXPECT_DOUBLE_EQ(l.shadowRadius, c.radius);
        EXPECT_DOUBLE_EQ(l.shadowY, c.y);
    }
}

TEST(ButtonLook, ReduceMotionNeverScales) {
    VeltoPalette p(Appearance::light);
    EXPECT_DOUBLE_EQ(buttonLook(ButtonKind::primary, false, std::nullopt, press, p, true).scale, 1);
    EXPECT_DOUBLE_EQ(buttonLook(ButtonKind::quiet, false, std::nullopt, press, p, true).scale, 1);
}

TEST(ButtonSizes, PaddingAndMinimumHeight) {
    const std::tuple<ButtonSize, double, double> table[] = {
        {ButtonSize::regular, 16, 42}, {ButtonSize::compact, 12, 34}, {ButtonSize::inlineSize, 8, 28},
        {ButtonSize::capsule, 0, 34},  {ButtonSize::sidebar, 12, 40},
    };
    for (const auto& [size, padding, height] : table) {
        EXPECT_EQ(buttonHorizontalPadding(size), padding);
        EXPECT_EQ(buttonMinHeight(size), height);
    }
}

TEST(RowTint, ByState) {
    struct Case {
        bool highlights, selected;
        ButtonState state;
        double opacity;
    } table[] = {
        {true, false, press, 0.09},  {true, true, press, 0.09},   {false, true, press, 0.054},
        {true, true, rest, 0.054},   {true, false, hover, 0.045}, {false, false, hover, 0},
        {false, false, press, 0},    {true, true, {false, true, true}, 0},
    };
    for (const Case& c : table) EXPECT_DOUBLE_EQ(rowTintOpacity(c.highlights, c.selected, c.state), c.opacity);
}

namespace {

// Counts the key presses that reach it.
class KeySink : public QObject {
public:
    int presses = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return QObject::event(e);
    }
};

bool pressEscape(QObject& target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, modifiers);
    QCoreApplication::sendEvent(&target, &press);
    return press.isAccepted();
}

}  // namespace

TEST(EscapeRegistry, LastEntryClosesFirstAndTheFilterLivesOnlyWhileEntriesDo) {
    auto& registry = DropdownEscapeRegistry::shared();
    KeySink sink;
    std::vector<QString> closed;
    EXPECT_FALSE(registry.filterInstalled());
    pressEscape(sink);
    EXPECT_EQ(sink.presses, 1);  // no panel: Escape goes on

    registry.add("outer", [&] { closed.push_back("outer-old"); });
    registry.add("inner", [&] { closed.push_back("inner"); });
    registry.add("outer", [&] { closed.push_back("outer"); });  // replaced in place, not appended
    EXPECT_EQ(registry.ids(), QStringList({"outer", "inner"}));
    EXPECT_TRUE(registry.filterInstalled());

    for (auto held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) pressEscape(sink, held);
    EXPECT_EQ(sink.presses, 5);  // held modifiers: passed on, nothing closed
    EXPECT_TRUE(closed.empty());

    pressEscape(sink);
    EXPECT_EQ(closed, std::vector<QString>({"inner"}));
    EXPECT_EQ(sink.presses, 5);  // taken
    registry.remove("inner");
    pressEscape(sink);
    EXPECT_EQ(closed, std::vector<QString>({"inner", "outer"}));
    registry.remove("outer");
    EXPECT_FALSE(registry.filterInstalled());
    pressEscape(sink);
    EXPECT_EQ(sink.presses, 6);
    registry.remove("never");  // removing an unknown id is harmless
    EXPECT_EQ(registry.count(), 0);
}
