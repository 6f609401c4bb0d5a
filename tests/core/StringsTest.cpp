#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto::core::strings;

TEST(Strings, LooksUpKeysAndFallsBackToTheKey) {
    EXPECT_TRUE(has("core.api.error.offline"));
    EXPECT_NE(text("core.api.error.offline"), QStringLiteral("core.api.error.offline"));
    EXPECT_EQ(text("core.no.such.key"), QStringLiteral("core.no.such.key"));
    EXPECT_EQ(format("core.transcript.speaker.number", 3), QStringLiteral("Speaker 3"));
    setLanguage("de");
    EXPECT_EQ(format("core.transcript.speaker.number", 3), QStringLiteral("Speaker 3"));  // English fallback
    setLanguage("en");
}

// A counted text takes its form for exactly one where its entry has one.
TEST(Strings, CountedTextsTakeTheirFormForOne) {
    struct Case {
        long long count;
        const char* text;
    };
    for (const Case& c : {Case{0, "Looked through 0 meetings"}, Case{1, "Looked through 1 meeting"},
                          Case{2, "Looked through 2 meetings"}, Case{21, "Looked through 21 meetings"}})
        EXPECT_EQ(format("mac.chat.looked_through", c.count), QString::fromUtf8(c.text)) << c.count;
    // An entry without one form keeps its text for every count.
    EXPECT_EQ(format("core.transcript.speaker.number", 1), QStringLiteral("Speaker 1"));
}
