#include "ui/kit/ButtonStyle.h"

#include "ui/kit/Theme.h"

namespace velto::ui::kit {

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

void solid(ButtonLook::Paint& paint, QColor& top, QColor& bottom, const QColor& c) {
    paint = ButtonLook::Paint::solid;
    top = bottom = c;
}

void gradient(ButtonLook::Paint& paint, QColor& top, QColor& bottom, const QColor& from, const QColor& to) {
    paint = ButtonLook::Paint::gradient;
    top = from;
    bottom = to;
}

QString paintName(ButtonLook::Paint p) {
    switch (p) {
        case ButtonLook::Paint::solid: return QStringLiteral("solid");
        case ButtonLook::Paint::gradient: return QStringLiteral("gradient");
        case ButtonLook::Paint::none: break;
    }
    return QStringLiteral("none");
}

}  // namespace

bool isFilled(ButtonKind kind) { return kind == ButtonKind::primary || kind == ButtonKind::destructive; }

bool isBordered(ButtonKind kind) {
    return kind == ButtonKind::secondary || kind == ButtonKind::destructiveSecondary;
}

bool isDestructive(ButtonKind kind, bool destructiveRole) {
    switch (kind) {
        case ButtonKind::destructive:
        case ButtonKind::destructiveQuiet:
        case ButtonKind::destructiveSecondary: return true;
        default: return destructiveRole;
    }
}

ButtonLook buttonLook(ButtonKind kind, bool destructiveRole, const std::optional<QColor>& color, ButtonState state,
                      const VeltoPalette& p, bool reduceMotion) {
    ButtonLook look;
    const bool filled = isFilled(kind);
    const bool bordered = isBordered(kind);
    const bool destructive = isDestructive(kind, destructiveRole);
    const bool active = state.hovered || state.pressed;

    // Text and weight.
    switch (kind) {
        case ButtonKind::primary:
        case ButtonKind::destructive:
            look.text = white;
            look.weight = FontWeight::semibold;
            break;
        case ButtonKind::secondary:
        case ButtonKind::quiet: look.text = destructive ? p.dangerInk() : color.value_or(p.ink()); break;
        case ButtonKind::link: look.text = destructive ? p.dangerInk() : color.value_or(p.accentInk()); break;
        case ButtonKind::destructiveQuiet: look.text = p.dangerInk(); break;
        case ButtonKind::destructiveSecondary: look.text = active ? p.dangerInk() : color.value_or(p.ink()); break;
    }
    if (!state.enabled) look.text = p.inkTertiary();

    // Fill.
    if (!state.enabled) {
        if (filled || bordered) solid(look.fill, look.fillTop, look.fillBottom, p.surfaceSecondary());
    } else if (filled && destructive) {
        solid(look.fill, look.fillTop, look.fillBottom,
              state.pressed ? p.destructivePressed() : state.hovered ? p.destructiveHover() : p.destructive());
    } else if (filled && color) {
        solid(look.fill, look.fillTop, look.fillBottom, *color);
    } else if (filled) {
        if (state.pressed) gradient(look.fill, look.fillTop, look.fillBottom, p.prominentPressedTop(), p.prominentPressedBottom());
        else gradient(look.fill, look.fillTop, look.fillBottom, p.prominentTop(), p.prominentBottom());
    } else if (destructive && active) {
        solid(look.fill, look.fillTop, look.fillBottom, p.dangerSoft());
    } else if (bordered) {
        solid(look.fill, look.fillTop, look.fillBottom,
              state.pressed   ? p.surfaceSecondary()
              : state.hovered ? withAlpha(p.surfaceSecondary(), 0.85)
                              : p.surface());
    } else if (state.pressed) {
        solid(look.fill, look.fillTop, look.fillBottom, p.hairline());
    } else if (state.hovered) {
        solid(look.fill, look.fillTop, look.fillBottom, p.surfaceSecondary());
    }

    // Border.
    if (filled) {
        if (state.enabled)
            gradient(look.border, look.borderTop, look.borderBottom, withAlpha(white, 0.34), withAlpha(black, 0.14));
    } else if (bordered) {
        solid(look.border, look.borderTop, look.borderBottom,
              destructive && state.enabled && state.hovered ? p.dangerInk()
              : state.hovered                              ? p.hairlineStrong()
                                                           : p.hairline());
    }

    // Shadow.
    look.shadow = Qt::transparent;
    if (state.enabled && filled) {
        if (!destructive)
            look.shadow = withAlpha(p.accent(), state.pressed ? 0.14 : state.hovered ? 0.32 : 0.24);
        look.shadowRadius = state.hovered ? 6 : 4;
        look.shadowY = state.pressed ? 0.5 : 2;
    } else if (state.enabled && bordered) {
        look.shadow = withAlpha(black, state.pressed ? 0.02 : 0.05);
        look.shadowRadius = 2.5;
        look.shadowY = state.pressed ? 0.5 : 1;
    }

    look.brightness = filled && state.enabled && state.hovered && !state.pressed ? 0.04 : 0;
    look.scale = state.enabled && state.pressed && !reduceMotion ? 0.985 : 1;
    return look;
}

double buttonHorizontalPadding(ButtonSize size) {
    switch (size) {
        case ButtonSize::regular: return 16;
        case ButtonSize::compact: return 12;
        case ButtonSize::inlineSize: return 8;
        case ButtonSize::capsule: return 0;
        case ButtonSize::sidebar: return 12;
    }
    return 16;
}

double buttonMinHeight(ButtonSize size) {
    switch (size) {
        case ButtonSize::regular: return 42;
        case ButtonSize::compact: return 34;
        case ButtonSize::inlineSize: return 28;
        case ButtonSize::capsule: return 34;
        case ButtonSize::sidebar: return 40;
    }
    return 42;
}

double rowTintOpacity(bool highlightsOnHover, bool selected, ButtonState state) {
    if (!state.enabled) return 0;
    if (state.pressed && highlightsOnHover) return 0.09;
    if (selected) return 0.054;
    if (state.hovered && highlightsOnHover) return 0.045;
    return 0;
}

QVariantMap VeltoButtons::look(int kind, bool destructiveRole, const QVariant& color, bool enabled, bool hovered,
                               bool pressed, bool reduceMotion, VeltoPalette* palette) const {
    const VeltoPalette& p = palette ? *palette : *VeltoTheme::shared().current();
    std::optional<QColor> tint;
    if (color.isValid() && !color.isNull()) {
        const QColor c = color.value<QColor>();
        if (c.isValid()) tint = c;
    }
    const int k = std::clamp(kind, int(Primary), int(DestructiveSecondary));
    const ButtonLook l = buttonLook(ButtonKind(k), destructiveRole, tint, {enabled, hovered, pressed}, p, reduceMotion);
    return {
        {QStringLiteral("text"), l.text},
        {QStringLiteral("weight"), int(l.weight)},
        {QStringLiteral("fill"), paintName(l.fill)},
        {QStringLiteral("fillTop"), l.fillTop.isValid() ? l.fillTop : QColor(Qt::transparent)},
        {QStringLiteral("fillBottom"), l.fillBottom.isValid() ? l.fillBottom : QColor(Qt::transparent)},
        {QStringLiteral("border"), paintName(l.border)},
        {QStringLiteral("borderTop"), l.borderTop.isValid() ? l.borderTop : QColor(Qt::transparent)},
        {QStringLiteral("borderBottom"), l.borderBottom.isValid() ? l.borderBottom : QColor(Qt::transparent)},
        {QStringLiteral("shadow"), l.shadow},
        {QStringLiteral("shadowRadius"), l.shadowRadius},
        {QStringLiteral("shadowY"), l.shadowY},
        {QStringLiteral("brightness"), l.brightness},
        {QStringLiteral("scale"), l.scale},
    };
}

double VeltoButtons::horizontalPadding(int size) const {
    return buttonHorizontalPadding(ButtonSize(std::clamp(size, int(Regular), int(Sidebar))));
}

double VeltoButtons::minHeight(int size) const {
    return buttonMinHeight(ButtonSize(std::clamp(size, int(Regular), int(Sidebar))));
}

double VeltoButtons::rowTint(bool highlightsOnHover, bool selected, bool enabled, bool hovered, bool pressed) const {
    return rowTintOpacity(highlightsOnHover, selected, {enabled, hovered, pressed});
}

}  // namespace velto::ui::kit
