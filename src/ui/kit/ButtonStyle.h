#pragma once
// The look of the kit's buttons as one function of kind, role, colour, state and palette. The QML
// buttons bind to it (VeltoButtons.look(...)); nothing of the look is decided in QML.

#include "ui/kit/Theme.h"
#include "ui/kit/Typography.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>
#include <algorithm>
#include <optional>

namespace velto::ui::kit {


enum class ButtonKind { primary, secondary, quiet, link, destructive, destructiveQuiet, destructiveSecondary };
enum class ButtonSize { regular, compact, inlineSize, capsule, sidebar };

struct ButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
};

struct ButtonLook {
    enum class Paint { none, solid, gradient };
    QColor text;
    FontWeight weight = FontWeight::medium;
    Paint fill = Paint::none;
    QColor fillTop, fillBottom;      // a solid fill has fillTop == fillBottom
    Paint border = Paint::none;
    QColor borderTop, borderBottom;  // likewise
    QColor shadow;                   // transparent when there is none
    double shadowRadius = 0;
    double shadowY = 0;
    double brightness = 0;           // added to the fill while hovered (filled kinds)
    double scale = 1;                // while pressed, unless motion is reduced
};

bool isFilled(ButtonKind kind);
bool isBordered(ButtonKind kind);
bool isDestructive(ButtonKind kind, bool destructiveRole);

ButtonLook buttonLook(ButtonKind kind, bool destructiveRole, const std::optional<QColor>& color, ButtonState state,
                      const VeltoPalette& palette, bool reduceMotion = false);

double buttonHorizontalPadding(ButtonSize size);
double buttonMinHeight(ButtonSize size);

// The ink opacity behind a row button.
double rowTintOpacity(bool highlightsOnHover, bool selected, ButtonState state);

// QML's access: VeltoButtons.look(VeltoButtons.Primary, destructive, colorOrUndefined, enabled,
// hovered, pressed, reduceMotion, palette) gives a map of the look's fields (fill and border as
// "none", "solid" or "gradient"; weight as a VeltoType weight).
class VeltoButtons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind { Primary, Secondary, Quiet, Link, Destructive, DestructiveQuiet, DestructiveSecondary };
    Q_ENUM(Kind)
    enum Size { Regular, Compact, Inline, Capsule, Sidebar };
    Q_ENUM(Size)

    explicit VeltoButtons(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QVariantMap look(int kind, bool destructiveRole, const QVariant& color, bool enabled, bool hovered,
                                 bool pressed, bool reduceMotion, velto::ui::kit::VeltoPalette* palette) const;
    Q_INVOKABLE double horizontalPadding(int size) const;
    Q_INVOKABLE double minHeight(int size) const;
    Q_INVOKABLE double rowTint(bool highlightsOnHover, bool selected, bool enabled, bool hovered, bool pressed) const;
};

}  // namespace velto::ui::kit
