#include "speakers/SpeakerName.h"

#include <gtest/gtest.h>

using velto::speakers::normalizedSpeakerName;

TEST(NormalizedSpeakerName, EveryWayOfNamingOneselfBecomesMe) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("  me "), QStringLiteral("Me")},
        {QStringLiteral("ME"), QStringLiteral("Me")},
        {QStringLiteral("Mé"), QStringLiteral("Me")},
        {QStringLiteral("  Zoë Ünal\n"), QStringLiteral("Zoë Ünal")},
        {QStringLiteral(" \n\t "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalizedSpeakerName(in), out) << in.toStdString();
    EXPECT_EQ(normalizedSpeakerName(QStringLiteral("MOI"), QStringLiteral("Moi")), QStringLiteral("Me"));
    EXPECT_EQ(normalizedSpeakerName(QStringLiteral("me"), QStringLiteral("Moi")), QStringLiteral("Me"));
    EXPECT_EQ(normalizedSpeakerName(QStringLiteral("Moira"), QStringLiteral("Moi")), QStringLiteral("Moira"));
}
