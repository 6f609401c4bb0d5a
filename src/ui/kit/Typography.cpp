#include "ui/kit/Typography.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QSet>
#include <array>
#include <atomic>
#include <mutex>

namespace velto::ui::kit::detail {
const unsigned char* fontsResourceData();  // FontsData.cpp
}
static void initFontResources() { QResource::registerResource(velto::ui::kit::detail::fontsResourceData()); }

namespace velto::ui::kit {
namespace {

constexpr std::array<const char*, 9> faceSuffixes = {"Thin", "Extralight", "Light", "Regular", "Medium",
                                                     "SemiBold", "Bold", "Extrabold", "Black"};
const QString facePrefix = QStringLiteral("VeltoCabinetDana-");

struct Faces {
    std::mutex mutex;
    bool done = false;
    QSet<QString> registered;
    QString family = QStringLiteral("Inter");
    QString monospace = QStringLiteral("DejaVu Sans Mono");
};

Faces& faces() {
    static Faces f;
    return f;
}

std::atomic<double> scaleValue{1.0};
std::atomic<int> bundledRuns{0};

// Registers one face: a face stored uncompressed among the resources is read where it lies (in the
// program's own pages), not copied into memory; other files are read by the database.
int addFace(const QString& path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

// Registers each face of the folder in order; files that are missing are skipped.
int registerFrom(Faces& f, const QString& folder) {
    int count = 0;
    for (const char* suffix : faceSuffixes) {
        const QString face = facePrefix + QLatin1String(suffix);
        for (const char* ext : {".otf", ".ttf"}) {
            const QString path = folder + QLatin1Char('/') + face + QLatin1String(ext);
            if (!QFile::exists(path)) continue;
            const int id = addFace(path);
            if (id >= 0) {
                f.registered.insert(face);
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) f.family = families.first();
                ++count;
            }
            break;
        }
    }
    const QString mono = folder + QStringLiteral("/VeltoMono-Regular.ttf");
    if (QFile::exists(mono)) {
        const int id = addFace(mono);
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            f.monospace = QFontDatabase::applicationFontFamilies(id).first();
        const QString bold = folder + QStringLiteral("/VeltoMono-Bold.ttf");
        if (QFile::exists(bold)) addFace(bold);
    }
    return count;
}

int qtWeight(FontWeight w) {
    switch (w) {
    case FontWeight::ultraLight: return QFont::Thin;
    case FontWeight::thin: return QFont::ExtraLight;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

FontWeight weightOfInt(int w) {
    if (w < int(FontWeight::ultraLight) || w > int(FontWeight::black)) return FontWeight::regular;
    return FontWeight(w);
}

}  // namespace

QString veltoFontName(FontWeight weight) {
    const char* suffix = "Regular";
    switch (weight) {
    case FontWeight::ultraLight: suffix = "Thin"; break;
    case FontWeight::thin: suffix = "Extralight"; break;
    case FontWeight::light: suffix = "Light"; break;
    case FontWeight::medium: suffix = "Medium"; break;
    case FontWeight::semibold: suffix = "SemiBold"; break;
    case FontWeight::bold: suffix = "Bold"; break;
    case FontWeight::heavy: suffix = "Extrabold"; break;
    case FontWeight::black: suffix = "Black"; break;
    case FontWeight::regular: break;
    }
    return facePrefix + QLatin1String(suffix);
}

bool ensureVeltoFonts() {
    Faces& f = faces();
    std::lock_guard lock(f.mutex);
    if (f.done) return true;
    // The font database needs the GUI application; before it exists nothing is registered yet.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    f.done = true;
    initFontResources();
    registerFrom(f, QStringLiteral(":/velto/fonts"));
    ++bundledRuns;
    return true;
}

int detail::bundledRegistrations() { return bundledRuns.load(); }

int detail::registerFacesFrom(const QString& folder) {
    Faces& f = faces();
    std::lock_guard lock(f.mutex);
    f.done = true;
    f.registered.clear();
    return registerFrom(f, folder);
}

QString veltoFamily() {
    ensureVeltoFonts();
    std::lock_guard lock(faces().mutex);
    return faces().family;
}

QString veltoMonospaceFamily() {
    ensureVeltoFonts();
    std::lock_guard lock(faces().mutex);
    return faces().monospace;
}

bool veltoFaceRegistered(const QString& faceName) {
    ensureVeltoFonts();
    std::lock_guard lock(faces().mutex);
    return faces().registered.contains(faceName);
}

double textScale() { return scaleValue.load(); }
void setTextScale(double scale) { scaleValue.store(scale > 0.2 && scale < 5 ? scale : 1.0); }

double textStylePointSize(TextStyle style) {
    double base = 13;
    switch (style) {
    case TextStyle::largeTitle: base = 26; break;
    case TextStyle::title: base = 22; break;
    case TextStyle::title2: base = 17; break;
    case TextStyle::title3: base = 15; break;
    case TextStyle::headline: base = 13; break;
    case TextStyle::subheadline: base = 11; break;
    case TextStyle::body: base = 13; break;
    case TextStyle::callout: base = 12; break;
    case TextStyle::footnote: base = 10; break;
    case TextStyle::caption: base = 10; break;
    case TextStyle::caption2: base = 10; break;
    }
    return base * textScale();
}

std::optional<TextStyle> textStyleNamed(const QString& name) {
    static const std::pair<const char*, TextStyle> names[] = {
        {"largeTitle", TextStyle::largeTitle}, {"title", TextStyle::title},       {"title2", TextStyle::title2},
        {"title3", TextStyle::title3},         {"headline", TextStyle::headline}, {"subheadline", TextStyle::subheadline},
        {"body", TextStyle::body},             {"callout", TextStyle::callout},   {"footnote", TextStyle::footnote},
        {"caption", TextStyle::caption},       {"caption2", TextStyle::caption2}};
    for (const auto& [n, s] : names)
        if (name == QLatin1String(n)) return s;
    return std::nullopt;
}

namespace {
// A font of a family and then the emoji family, at a size in the kit's unit (a pixel).
QFont familyFont(const QString& family, int qtWeightValue, double size) {
    QFont font(family);
    font.setFamilies({family, veltoEmojiFamily()});
    font.setWeight(QFont::Weight(qtWeightValue));
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}
}  // namespace

QString veltoEmojiFamily() { return QStringLiteral("Noto Color Emoji"); }

QFont veltoFaceFont(FontWeight weight, double size) { return familyFont(veltoFamily(), qtWeight(weight), size); }

QFont veltoFont(TextStyle style, std::optional<FontWeight> weight, FontDesign design) {
    const FontWeight w = weight.value_or(style == TextStyle::headline ? FontWeight::semibold : FontWeight::regular);
    return veltoFixedFont(textStylePointSize(style), w, design);
}

QFont veltoFixedFont(double size, FontWeight weight, FontDesign design) {
    if (design == FontDesign::monospaced) return familyFont(veltoMonospaceFamily(), qtWeight(weight), size);
    return veltoFaceFont(weight, size);
}

QFont veltoRelativeFont(double size, FontWeight weight, TextStyle relativeTo) {
    // Every style's size is its base size times the desktop's scale, so the size scales alike.
    Q_UNUSED(relativeTo);
    return veltoFaceFont(weight, size * textScale());
}

QFont veltoFont(double size, int weight) {
    FontWeight banded = FontWeight::light;
    if (weight >= QFont::Bold) banded = FontWeight::bold;
    else if (weight >= QFont::DemiBold) banded = FontWeight::semibold;
    else if (weight >= QFont::Medium) banded = FontWeight::medium;
    else if (weight > QFont::Light) banded = FontWeight::regular;
    if (veltoFaceRegistered(veltoFontName(banded))) return veltoFaceFont(banded, size);
    return familyFont(QGuiApplication::font().family(), qBound(1, weight, 1000), size);
}

VeltoType::VeltoType(QObject* parent) : QObject(parent) { ensureVeltoFonts(); }

QFont VeltoType::style(const QString& textStyle, int weight, bool monospaced) const {
    const TextStyle s = textStyleNamed(textStyle).value_or(TextStyle::body);
    std::optional<FontWeight> w;
    if (weight >= 0) w = weightOfInt(weight);
    return veltoFont(s, w, monospaced ? FontDesign::monospaced : FontDesign::standard);
}

QFont VeltoType::fixed(double size, int weight, bool monospaced) const {
    return veltoFixedFont(size, weightOfInt(weight), monospaced ? FontDesign::monospaced : FontDesign::standard);
}

QFont VeltoType::relative(double size, int weight, const QString& textStyle) const {
    return veltoRelativeFont(size, weightOfInt(weight), textStyleNamed(textStyle).value_or(TextStyle::body));
}

QString VeltoType::fontName(int weight) const { return veltoFontName(weightOfInt(weight)); }

}  // namespace velto::ui::kit
