#include "ui/kit/Icons.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using velto::ui::kit::PhIcon;

TEST(IconMap, SymbolNamesTranslateExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"magnifyingglass", "magnifying-glass"}, {"gear", "gear"},           {"gearshape", "gear"},
        {"xmark", "x"},                          {"xmark.circle.fill", "x-circle"}, {"Magnifyingglass", "Magnifyingglass"},
        {"trash", "trash"},                      {"trash.fill", "trash"},    {"pause.fill", "pause"},
        {"pause.solid", "pause-fill"},           {"play.fill", "play"},      {"bookmark.fill", "bookmark-simple"},
        {"calendar", "calendar-dots"},           {"doc.text", "file-text"},  {"text.document", "file-text"},
        {"", ""},                                {"waveform", "waveform"},   {"sidebar.right", "sidebar"},
        {"person.3", "users-three"},            {"building.2", "buildings"}};
    for (const auto& [name, expected] : cases) EXPECT_EQ(PhIcon::iconName(QString::fromLatin1(name)), expected) << name;
    EXPECT_EQ(PhIcon::symbolNames().size(), 120);
}

TEST(IconMap, EveryTargetHasAnImage) {
    for (const QString& name : PhIcon::symbolNames())
        EXPECT_TRUE(PhIcon::hasImage(PhIcon::iconName(name))) << name.toStdString();
}

TEST(IconMap, EveryBundledNameHasAnImage) {
    QFile list(QString::fromLocal8Bit(qgetenv("VELTO_TEST_SOURCE_DIR")) + QStringLiteral("/src/ui/kit/icons/names.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        EXPECT_TRUE(PhIcon::hasImage(line)) << line.toStdString();
    }
}

TEST(IconMap, TintedTemplateAndEmptySquares) {
    const QImage gear = PhIcon::render(QStringLiteral("gear"), QSize(32, 32), QColor(0x24, 0x4E, 0xE0));
    ASSERT_EQ(gear.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = gear.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(c.rgb(), QColor(0x24, 0x4E, 0xE0).rgb());
            }
        }
    EXPECT_GT(opaque, 50);
    for (const char* missing : {"", "Magnifyingglass", "no-such-icon", "../gear"}) {
        const QImage empty = PhIcon::render(QString::fromLatin1(missing), QSize(16, 16), Qt::black);
        ASSERT_EQ(empty.size(), QSize(16, 16)) << missing;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0) << missing;
    }
}
