#pragma once
// The application's type family. The family the design names is not free; the kit bundles
// Debian's Inter faces under the design's nine face names, plus a free monospace face, and
// registers them once per process (thread-safe; a missing file is skipped without a message).
//
// Three forms for views (by text style, at a fixed size, at a size scaled with a text style) and
// one for text documents, veltoFont(size, weight). Every form sets its size in one unit: a point
// of the design is one device-independent pixel (a font's pixel size, never its point size, which
// the screen's resolution would scale), so 15 is 15 wherever it is asked for. Text-style sizes are
// a fixed table times the desktop's text scale. Each font falls back on the colour emoji family
// for the characters its own face lacks.

#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

namespace velto::ui::kit {

// The weights a view names, lightest first.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, callout, footnote, caption, caption2 };

enum class FontDesign { standard, rounded, monospaced };

// The face that a weight selects: "VeltoCabinetDana-" + "Thin", "Extralight", "Light", "Regular",
// "Medium", "SemiBold", "Bold", "Extrabold" or "Black".
QString veltoFontName(FontWeight weight);

// Registers the bundled faces the first time it is called with a GUI application running;
// later calls only read the flag. True when the registration has run.
bool ensureVeltoFonts();
// The family of the bundled faces and of the monospace face.
QString veltoFamily();
QString veltoMonospaceFamily();
// The colour emoji family every font of the kit falls back on (Debian's fonts-noto-color-emoji).
QString veltoEmojiFamily();
// Whether the face of that name ("VeltoCabinetDana-Bold") was registered.
bool veltoFaceRegistered(const QString& faceName);

// The desktop's text scale (1 unless the desktop sets one) and the point size of a text style.
double textScale();
void setTextScale(double scale);
double textStylePointSize(TextStyle style);
std::optional<TextStyle> textStyleNamed(const QString& name);

// The face of a weight as a QFont of the bundled family at a pixel size.
QFont veltoFaceFont(FontWeight weight, double size);
// By text style at the desktop's size; no weight means SemiBold for headline, Regular otherwise.
// Monospaced gives the monospace face; every other design gets the family.
QFont veltoFont(TextStyle style, std::optional<FontWeight> weight = {}, FontDesign design = FontDesign::standard);
// A fixed size that does not follow the desktop's text scale.
QFont veltoFixedFont(double size, FontWeight weight, FontDesign design = FontDesign::standard);
// A size that scales as the text style scales.
QFont veltoRelativeFont(double size, FontWeight weight, TextStyle relativeTo);
// For text documents: a QFont::Weight number banded to Light, Regular, Medium, SemiBold or Bold.
// Without that face registered: the system font at the size and the weight as given.
QFont veltoFont(double size, int weight);

namespace detail {
// Registers the faces found in a folder (files named "<face name>.otf" or ".ttf") in place of the
// bundled ones, so that a test can leave one out. Returns how many were registered.
int registerFacesFrom(const QString& folder);
// How often the bundled faces were registered in this process (once at most).
int bundledRegistrations();
}

// QML's access: VeltoType.style("headline"), VeltoType.fixed(13, VeltoType.Medium),
// VeltoType.relative(20, VeltoType.Medium, "headline"), VeltoType.fontName(VeltoType.Thin).
class VeltoType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)
    Q_PROPERTY(double textScale READ scale NOTIFY textScaleChanged)

public:
    enum Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
    Q_ENUM(Weight)

    explicit VeltoType(QObject* parent = nullptr);
    QString family() const { return veltoFamily(); }
    QString monospaceFamily() const { return veltoMonospaceFamily(); }
    double scale() const { return textScale(); }

    Q_INVOKABLE QFont style(const QString& textStyle, int weight = -1, bool monospaced = false) const;
    Q_INVOKABLE QFont fixed(double size, int weight = Regular, bool monospaced = false) const;
    Q_INVOKABLE QFont relative(double size, int weight, const QString& textStyle) const;
    Q_INVOKABLE QString fontName(int weight) const;

signals:
    void textScaleChanged();
};

}  // namespace velto::ui::kit
