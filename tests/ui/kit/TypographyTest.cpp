#include "ui/kit/Typography.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace velto::ui::kit;

TEST(Typography, FaceNamesOfWeights) {
    const std::pair<FontWeight, const char*> cases[] = {
        {FontWeight::ultraLight, "VeltoCabinetDana-Thin"}, {FontWeight::thin, "VeltoCabinetDana-Extralight"},
        {FontWeight::light, "VeltoCabinetDana-Light"},     {FontWeight::regular, "VeltoCabinetDana-Regular"},
        {FontWeight::medium, "VeltoCabinetDana-Medium"},   {FontWeight::semibold, "VeltoCabinetDana-SemiBold"},
        {FontWeight::bold, "VeltoCabinetDana-Bold"},       {FontWeight::heavy, "VeltoCabinetDana-Extrabold"},
        {FontWeight::black, "VeltoCabinetDana-Black"}};
    for (const auto& [weight, name] : cases) EXPECT_EQ(veltoFontName(weight), QString::fromLatin1(name));
}

// First of the tests that register: the first reads race from several threads.
TEST(Typography, ConcurrentFirstReadsRegisterOnce) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { EXPECT_TRUE(veltoFaceRegistered(QStringLiteral("VeltoCabinetDana-Bold"))); });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(ensureVeltoFonts());
    EXPECT_EQ(detail::bundledRegistrations(), 1);
}

TEST(Typography, BundledFacesAreRegisteredAndResolve) {
    ASSERT_TRUE(ensureVeltoFonts());
    for (int w = 0; w <= int(FontWeight::black); ++w)
        EXPECT_TRUE(veltoFaceRegistered(veltoFontName(FontWeight(w)))) << w;
    const QFontInfo info(veltoFixedFont(13, FontWeight::semibold));
    EXPECT_EQ(info.family(), veltoFamily());
    EXPECT_EQ(info.weight(), int(QFont::DemiBold));
    EXPECT_EQ(info.pixelSize(), 13);
}

TEST(Typography, TextStylesTakeTheirDefaultWeightAndScale) {
    EXPECT_EQ(veltoFont(TextStyle::headline).weight(), QFont::DemiBold);
    EXPECT_EQ(veltoFont(TextStyle::caption).weight(), QFont::Normal);
    EXPECT_EQ(veltoFont(TextStyle::body, FontWeight::bold).weight(), QFont::Bold);
    EXPECT_EQ(veltoFont(TextStyle::body, {}, FontDesign::rounded).family(), veltoFamily());
    EXPECT_EQ(veltoFont(TextStyle::body, {}, FontDesign::monospaced).family(), veltoMonospaceFamily());
    const int body = veltoFont(TextStyle::body).pixelSize();
    setTextScale(1.5);
    EXPECT_EQ(veltoFont(TextStyle::body).pixelSize(), qRound(body * 1.5));
    EXPECT_EQ(veltoRelativeFont(20, FontWeight::medium, TextStyle::headline).pixelSize(), 30);
    EXPECT_EQ(veltoFixedFont(13, FontWeight::regular).pixelSize(), 13);
    setTextScale(1.0);
}

TEST(Typography, DocumentFontBandsWeights) {
    struct Case { int weight; int face; };
    const Case cases[] = {{QFont::Black, QFont::Bold},    {QFont::ExtraBold, QFont::Bold}, {QFont::Bold, QFont::Bold},
                          {650, QFont::DemiBold},         {QFont::Medium, QFont::Medium},  {QFont::Normal, QFont::Normal},
                          {301, QFont::Normal},           {QFont::Light, QFont::Light},    {QFont::Thin, QFont::Light}};
    for (const Case& c : cases) {
        const QFont font = veltoFont(13, c.weight);
        EXPECT_EQ(font.family(), veltoFamily()) << c.weight;
        EXPECT_EQ(font.weight(), c.face) << c.weight;
        EXPECT_EQ(font.pixelSize(), 13) << c.weight;
    }
}

// Every form sets its size in pixels, one unit whatever the screen's resolution, and falls back on
// the colour emoji face, which the packages install.
TEST(Typography, EveryFormIsInPixelsAndFallsBackOnTheColourEmoji) {
    ASSERT_TRUE(ensureVeltoFonts());
    EXPECT_TRUE(QFontDatabase::families().contains(veltoEmojiFamily())) << "fonts-noto-color-emoji is not installed";
    setTextScale(1.0);
    const QFont fonts[] = {veltoFixedFont(15, FontWeight::regular), veltoFixedFont(15, FontWeight::regular, FontDesign::monospaced),
                           veltoFont(15, QFont::Normal),            veltoFont(15, QFont::Bold),
                           veltoRelativeFont(15, FontWeight::medium, TextStyle::headline)};
    for (const QFont& font : fonts) {
        EXPECT_EQ(font.pixelSize(), 15) << font.family().toStdString();
        EXPECT_EQ(QFontInfo(font).pixelSize(), 15) << font.family().toStdString();
        EXPECT_EQ(font.families().value(1), veltoEmojiFamily()) << font.family().toStdString();
    }
    EXPECT_EQ(veltoFont(TextStyle::body).families().value(1), veltoEmojiFamily());
    EXPECT_EQ(veltoFont(TextStyle::body, {}, FontDesign::monospaced).families().value(1), veltoEmojiFamily());
}

// Last: it replaces the registered faces with a folder that lacks Bold.
TEST(Typography, ZMissingFaceIsSkippedAndTheDocumentFontFallsBack) {
    QTemporaryDir dir;
    for (const char* face : {"Thin", "Extralight", "Light", "Regular", "Medium", "SemiBold", "Extrabold", "Black"}) {
        const QString name = QStringLiteral("VeltoCabinetDana-") + QLatin1String(face);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/velto/fonts/") + name + QStringLiteral(".otf"),
                                dir.filePath(name + QStringLiteral(".otf"))));
    }
    EXPECT_EQ(detail::registerFacesFrom(dir.path()), 8);
    EXPECT_FALSE(veltoFaceRegistered(QStringLiteral("VeltoCabinetDana-Bold")));
    EXPECT_TRUE(veltoFaceRegistered(QStringLiteral("VeltoCabinetDana-Black")));
    const QFont fallback = veltoFont(13, QFont::Bold);
    EXPECT_EQ(fallback.family(), QGuiApplication::font().family());
    EXPECT_EQ(fallback.weight(), QFont::Bold);
    EXPECT_EQ(fallback.pixelSize(), 13);
    EXPECT_EQ(veltoFont(13, QFont::Medium).family(), veltoFamily());
}
