#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto::strings;

TEST(Strings, LooksUpKeysAndFallsBackToTheKey) {
    EXPECT_TRUE(has("core.api.error.offline"));
    EXPECT_NE(text("core.api.error.offline"), QStringLiteral("core.api.error.offline"));
    EXPECT_EQ(text("core.no.such.key"), QStringLiteral("core.no.such.key"));
    EXPECT_EQ(format("core.transcript.speaker.number", 3), QStringLiteral("Speaker 3"));
    setLanguage("de");
    EXPECT_EQ(format("core.transcript.speaker.number", 3), QStringLiteral("Speaker 3"));  // English fallback
    setLanguage("en");
}
