#include "transcription/LanguageLock.h"
#include "transcription/LanguageNames.h"
#include "transcription/LanguageScript.h"

#include <QLocale>
#include <gtest/gtest.h>

using velto::transcription::comparableWords;
using velto::transcription::LanguageLock;
using velto::transcription::LanguageScript;

namespace {

using Candidate = LanguageLock::Candidate;
using Keep = LanguageLock::Keep;
using Redecode = LanguageLock::Redecode;

LanguageLock lockedTo(const QString& language) {
    LanguageLock lock;
    lock.locked = language;
    return lock;
}

}  // namespace

TEST(LanguageLock, LocksOnceTwoChunksAgreeOverThreeSeconds) {
    LanguageLock lock;
    EXPECT_EQ(lock.observe("en", 5), LanguageLock::Verdict(Keep{"en"}));
    EXPECT_EQ(lock.candidate, (Candidate{"en", 5, 1}));
    EXPECT_FALSE(lock.locked);
    EXPECT_EQ(lock.observe("en", 0.5), LanguageLock::Verdict(Keep{"en"}));
    EXPECT_EQ(lock.locked, QString("en"));
    EXPECT_FALSE(lock.candidate);
}

TEST(LanguageLock, ShortChunkInAnotherLanguageKeepsTheCandidateButIsKeptInItsLanguage) {
    LanguageLock lock;
    lock.observe("en", 1);
    EXPECT_EQ(lock.observe("de", 1.5), LanguageLock::Verdict(Keep{"de"}));
    EXPECT_EQ(lock.candidate, (Candidate{"en", 1, 1}));
    EXPECT_FALSE(lock.locked);
}

TEST(LanguageLock, RedecodesShortChunksAndMovesAfterSixSecondsOverTwoChunks) {
    LanguageLock lock = lockedTo("en");
    EXPECT_EQ(lock.observe("de", 1.9), LanguageLock::Verdict(Redecode{"en"}));
    EXPECT_FALSE(lock.candidate);
    EXPECT_EQ(lock.observe("de", 2), LanguageLock::Verdict(Keep{"de"}));
    EXPECT_EQ(lock.candidate, (Candidate{"de", 2, 1}));
    EXPECT_EQ(lock.locked, QString("en"));
    EXPECT_EQ(lock.observe("de", 4), LanguageLock::Verdict(Keep{"de"}));
    EXPECT_EQ(lock.locked, QString("de"));
    EXPECT_FALSE(lock.candidate);
}

TEST(LanguageLock, LockedLanguageDropsTheCandidateAndAThirdLanguageResetsIt) {
    LanguageLock lock = lockedTo("en");
    lock.candidate = Candidate{"de", 2, 1};
    EXPECT_EQ(lock.observe("en", 1), LanguageLock::Verdict(Keep{"en"}));
    EXPECT_FALSE(lock.candidate);

    lock.observe("de", 5);
    EXPECT_EQ(lock.observe("fr", 3), LanguageLock::Verdict(Keep{"fr"}));
    EXPECT_EQ(lock.candidate, (Candidate{"fr", 3, 1}));
    EXPECT_EQ(lock.locked, QString("en"));
}

TEST(LanguageLock, ForcedLanguageDecidesEveryChunkAndNoneRestartsDetection) {
    LanguageLock lock = lockedTo("en");
    lock.candidate = Candidate{"de", 3, 1};
    lock.force(QString("nl"));
    EXPECT_EQ(lock.observe("de", 10), LanguageLock::Verdict(Keep{"nl"}));
    EXPECT_EQ(lock.observe("en", 0.5), LanguageLock::Verdict(Keep{"nl"}));
    EXPECT_EQ(lock, LanguageLock(QString("nl")));
    lock.force(std::nullopt);
    EXPECT_EQ(lock, LanguageLock());
    EXPECT_FALSE(lock.locked);
    EXPECT_FALSE(lock.candidate);
}

TEST(LanguageScript, DetectCountsAlphabeticCharactersOnly) {
    EXPECT_EQ(LanguageScript::detect("123 !?"), std::nullopt);
    EXPECT_EQ(LanguageScript::detect(QString::fromUtf8("привет, world")), LanguageScript::cyrillic);
    EXPECT_EQ(LanguageScript::detect(QString::fromUtf8("今日はいい天気ですね")), LanguageScript::han);
    EXPECT_EQ(LanguageScript::detect(QString::fromUtf8("שלום עולם")), LanguageScript::hebrew);
    EXPECT_EQ(LanguageScript::detect(QString::fromUtf8("안녕하세요")), LanguageScript::hangul);
    EXPECT_EQ(LanguageScript::detect(QString::fromUtf8("नमस्ते")), LanguageScript::latin);
    EXPECT_TRUE(LanguageScript::textIsRightToLeft(QString::fromUtf8("سلام دنیا 123")));
    EXPECT_FALSE(LanguageScript::textIsRightToLeft("hello"));
    EXPECT_FALSE(LanguageScript::textIsRightToLeft("..."));
}

TEST(LanguageScript, ForLanguageUsesThePrimarySubtagBeforeAHyphen) {
    const std::pair<const char*, LanguageScript> cases[] = {
        {"PT-br", LanguageScript::latin},   {"SR-Latn", LanguageScript::cyrillic}, {"", LanguageScript::latin},
        {"zh-TW", LanguageScript::han},     {"zh_Hant", LanguageScript::latin},    {"fa", LanguageScript::arabic},
        {"yue", LanguageScript::han},       {"el", LanguageScript::greek},         {"ko", LanguageScript::hangul},
        {"th", LanguageScript::thai},       {"yi", LanguageScript::hebrew},        {"-", LanguageScript::latin},
    };
    for (const auto& [code, script] : cases) EXPECT_EQ(LanguageScript::forLanguage(code), script) << code;
}

TEST(LanguageScript, MatchesNeedsADetectedScriptEqualToTheLanguages) {
    EXPECT_TRUE(LanguageScript::matches(QString::fromUtf8("привет"), "ru"));
    EXPECT_FALSE(LanguageScript::matches("hello", "ru"));
    EXPECT_FALSE(LanguageScript::matches("42", "en"));
    EXPECT_TRUE(LanguageScript::matches("hello", "en-GB"));
}

TEST(ComparableWords, LowerCasesSplitsAndFoldsVariants) {
    EXPECT_EQ(comparableWords("Hello, World!  --- 42"), (QStringList{"hello", "world", "42"}));
    EXPECT_EQ(comparableWords(QString::fromUtf8("İstanbul")), QStringList{"istanbul"});
    EXPECT_EQ(comparableWords(QString::fromUtf8("مدرسة")), comparableWords(QString::fromUtf8("مدرسه")));
    EXPECT_EQ(comparableWords(QString::fromUtf8("كتاب")), comparableWords(QString::fromUtf8("کتاب")));
    EXPECT_EQ(comparableWords(QString::fromUtf8("علي")), comparableWords(QString::fromUtf8("علی")));
    EXPECT_EQ(comparableWords(QString::fromUtf8("مِن")), comparableWords(QString::fromUtf8("من")));
    EXPECT_EQ(comparableWords(QString::fromUtf8("می\u200Cخواهم")), QStringList{QString::fromUtf8("میخواهم")});
    EXPECT_TRUE(comparableWords(" ... !!").isEmpty());
    EXPECT_EQ(comparableWords("don't"), (QStringList{"don", "t"}));
}

TEST(EnglishLanguageName, NamesCodesInEnglishWithEveryWordCapitalised) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "English"}, {"de", "German"},  {"zh", "Chinese"},        {"fa", "Persian"},
        {"pt", "Portuguese"}, {"ja", "Japanese"}, {"ht", "Haitian Creole"}, {"qq", "QQ"},
        {"xyz", "XYZ"},   {"", ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(velto::transcription::englishLanguageName(QString::fromLatin1(code)), QString::fromLatin1(name)) << code;
}

TEST(EnglishLanguageName, IgnoresTheInterfaceLanguage) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(velto::transcription::englishLanguageName(QStringLiteral("fr")), QStringLiteral("French"));
    QLocale::setDefault(before);
}
