// The note text style's letter spacing, which drops to 0 for text in the Arabic script blocks.
#include "notes/views/NoteTextStyle.h"

#include <gtest/gtest.h>

using namespace velto::notes;
using namespace velto::notes::views;

namespace {

TEST(NoteTextStyle, ArabicScriptBlocksDropTheLetterSpacing) {
    struct Case {
        const char* label;
        QString text;
        bool arabic;
    };
    const Case cases[] = {
        {"empty", QString(), false},
        {"latin", QStringLiteral("The budget is on track"), false},
        {"an Arabic letter among Latin", QStringLiteral("Budget \u0645 review"), true},
        {"first of the range", QString(QChar(0x0600)), true},
        {"Sinhala, the range's end", QString(QChar(0x0DFF)), true},
        {"just past it (Thai)", QString(QChar(0x0E01)), false},
        {"just before it (Hebrew)", QString(QChar(0x05D0)), false},
        {"presentation forms A", QString(QChar(0xFB50)), true},
        {"presentation forms B", QString(QChar(0xFEFF)), true},
        {"between the two", QString(QChar(0xFE00)), false},
        {"outside the basic plane", QString::fromUcs4(U"\U0001F600"), false},
    };
    const NoteTextStyle style;
    for (const auto& c : cases) {
        EXPECT_EQ(containsArabicScript(c.text), c.arabic) << c.label;
        EXPECT_DOUBLE_EQ(style.letterSpacing(c.text), c.arabic ? 0 : 0.15) << c.label;
        // QFont keeps the spacing in 1/64 of a pixel.
        EXPECT_NEAR(style.font(c.text).letterSpacing(), c.arabic ? 0 : 0.15, 1.0 / 64) << c.label;
        EXPECT_DOUBLE_EQ(style.editFont().letterSpacing(), 0) << c.label;
        // Italic where asked, upright in the Arabic script (whose faces here have no italic).
        EXPECT_FALSE(style.font(c.text).italic()) << c.label;
        EXPECT_EQ(style.font(c.text, false, true).italic(), !c.arabic) << c.label;
    }
}

}  // namespace
