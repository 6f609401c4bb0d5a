#include "ui/meeting/TitleTransition.h"

#include <gtest/gtest.h>
#include <vector>

namespace velto::ui::meeting {
namespace {

std::vector<qsizetype> lengths(const QStringList& frames) {
    std::vector<qsizetype> out;
    for (const QString& f : frames) {
        out.push_back(graphemeCount(f));
    }
    return out;
}

std::vector<qsizetype> range(qsizetype from, qsizetype to) {
    std::vector<qsizetype> out;
    for (qsizetype i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) {
        out.push_back(i);
    }
    return out;
}

std::vector<qsizetype> concat(std::vector<qsizetype> a, const std::vector<qsizetype>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MeetingTitleTransition, FrameLengths) {
    struct Case {
        qsizetype oldLength, newLength;
        std::vector<qsizetype> expected;
    } cases[] = {
        {16, 13, concat({14, 13, 12, 11, 10, 9, 8, 6, 5, 4, 3, 2, 1, 0}, range(1, 13))},
        {14, 36, concat(range(13, 0), range(1, 36))},
        {3, 2, {2, 1, 0, 1, 2}},
        {0, 4, {1, 2, 3, 4}},
        {5, 0, {4, 3, 2, 1, 0}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        const QString oldTitle(c.oldLength, QLatin1Char('o'));
        const QString newTitle(c.newLength, QLatin1Char('n'));
        EXPECT_EQ(lengths(MeetingTitleTransition::frames(oldTitle, newTitle)), c.expected)
            << c.oldLength << " → " << c.newLength;
    }
    // 13 → 56: 13 erasing frames, then 36 typing frames of ⌈56·i/36⌉ characters.
    const auto frames = MeetingTitleTransition::frames(QString(13, QLatin1Char('o')), QString(56, QLatin1Char('n')));
    ASSERT_EQ(frames.size(), 49);
    const auto got = lengths(frames);
    EXPECT_EQ(std::vector<qsizetype>(got.begin(), got.begin() + 13), range(12, 0));
    EXPECT_EQ(std::vector<qsizetype>(got.begin() + 13, got.begin() + 19), (std::vector<qsizetype>{2, 4, 5, 7, 8, 10}));
    EXPECT_EQ(got[47], 55);
    EXPECT_EQ(got[48], 56);
}

TEST(MeetingTitleTransition, FramesArePrefixesOfWholeCharacters) {
    // "e" + combining acute, a family emoji (ZWJ sequence) and a flag each count as one character.
    const QString oldTitle = QStringLiteral("Cafe\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString newTitle = QStringLiteral("\U0001F1E9\U0001F1EA Plan");
    const QStringList frames = MeetingTitleTransition::frames(oldTitle, newTitle);
    const QStringList expected = {
        QStringLiteral("Cafe\u0301 "), QStringLiteral("Cafe\u0301"), QStringLiteral("Caf"), QStringLiteral("Ca"),
        QStringLiteral("C"), QString(), QStringLiteral("\U0001F1E9\U0001F1EA"), QStringLiteral("\U0001F1E9\U0001F1EA "),
        QStringLiteral("\U0001F1E9\U0001F1EA P"), QStringLiteral("\U0001F1E9\U0001F1EA Pl"),
        QStringLiteral("\U0001F1E9\U0001F1EA Pla"), newTitle};
    EXPECT_EQ(frames, expected);
}

}  // namespace
}  // namespace velto::ui::meeting
