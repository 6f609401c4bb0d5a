// The catalog's formatting and the format helpers generated from the manifest.
#include "core/AppStrings.h"
#include "core/CoreStrings.h"
#include "core/Strings.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::core;

namespace {

QStringList messages;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; }

QString sourceDir() { return QString::fromLocal8Bit(qgetenv("VELTO_TEST_SOURCE_DIR")); }

nlohmann::json manifest() {
    QFile file(sourceDir() + QStringLiteral("/resources/strings/en/formats.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
}

}  // namespace

TEST(Formats, SubstitutesEveryPlaceholderInOnePass) {
    struct Case { const char* format; QStringList values; const char* expected; };
    const Case cases[] = {
        {"%1 and %2", {"a", "b"}, "a and b"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"“%1” in %2", {"50%2 off", "Sales"}, "“50%2 off” in Sales"},
        {"%1", {"%1%1"}, "%1%1"},
        {"%1 of %2", {"%2", "%1"}, "%2 of %1"},
        {"no placeholder", {"dropped"}, "no placeholder"},
        {"%1 and %2", {"only"}, "only and %2"},
        {"100% sure, %1", {"yes"}, "100% sure, yes"},
        {"%0 %", {"x"}, "%0 %"},
        {"%10!", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten!"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings::substitute(QString::fromUtf8(c.format), c.values), QString::fromUtf8(c.expected)) << c.format;
}

TEST(Formats, MissingKeysAndSurplusValuesStaySilent) {
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QString missing = strings::format("mac.no.such.key", {"a", "b"});
    const QString surplus = strings::format("core.calendar.countdown.now", {"a"});
    const QString coreReadsNoAppKey = strings::coreFormat("mac.folders.error.refresh", {"x"});
    const QString appReadsNoCoreKey = strings::appFormat("core.device.notice.now_using", {"x"});
    qInstallMessageHandler(previous);
    EXPECT_EQ(missing, QStringLiteral("mac.no.such.key"));
    EXPECT_EQ(surplus, strings::text("core.calendar.countdown.now"));
    EXPECT_EQ(coreReadsNoAppKey, QStringLiteral("mac.folders.error.refresh"));
    EXPECT_EQ(appReadsNoCoreKey, QStringLiteral("core.device.notice.now_using"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST(Formats, HelpersPutTheirArgumentsInOrder) {
    EXPECT_EQ(AppStrings::foldersErrorChange("Plans", "offline"), QStringLiteral("Couldn't change “Plans”: offline"));
    EXPECT_NE(AppStrings::foldersErrorChange("Plans", "offline"), AppStrings::foldersErrorChange("offline", "Plans"));
    EXPECT_NE(AppStrings::commonGreetingNamed("Good morning", "Ann"), AppStrings::commonGreetingNamed("Ann", "Good morning"));
    EXPECT_EQ(AppStrings::foldersFollowDone("50%2 off", "%1"), QStringLiteral("“50%2 off” is filed in %1."));
    EXPECT_EQ(AppStrings::foldersPeopleTransferConfirmTitle("", "Plans"), QStringLiteral("Make  the owner of “Plans”?"));
    EXPECT_EQ(CoreStrings::integrationsFailureNotInChannel("#general", "Chat"), QStringLiteral("Add Chat to #general first."));
    EXPECT_EQ(CoreStrings::transcriberErrorUnsupportedLanguage("Welsh", "computer"),
              QStringLiteral("Welsh speech recognition is not available on this computer."));
    EXPECT_EQ(CoreStrings::apiErrorUnexpectedResponse("ask/models"),
              QStringLiteral("The service sent an answer Velto could not read (ask/models)."));
}

TEST(Formats, IntegersAreWrittenInTheCurrentLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(AppStrings::homeBulkAdded(1234, "Plans"), QStringLiteral("Added 1,234 meetings to Plans"));
    EXPECT_EQ(AppStrings::homeBulkAdded(1, "Plans"), QStringLiteral("Added 1 meeting to Plans"));
    EXPECT_EQ(AppStrings::foldersLinkUsesOf(3, 10), QStringLiteral("Used 3 of 10 times"));
    EXPECT_EQ(CoreStrings::calendarCountdownHoursMinutes(2, 5), QStringLiteral("2 h 5 min"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(AppStrings::homeBulkRemoved(1234, "Pläne"), QStringLiteral("Removed 1.234 meetings from Pläne"));
    EXPECT_EQ(strings::format("core.transcript.speaker.number", 12345), QStringLiteral("Speaker 12.345"));
    QLocale::setDefault(saved);
}

// Wherever a count meets a noun, one of them reads in the singular: every entry whose text puts a
// plural word right after its count has a form for one, and the helpers and counted calls use it.
TEST(Formats, ACountOfOneTakesTheSingular) {
    const nlohmann::json m = manifest();
    const QRegularExpression countedPlural(QStringLiteral("%1 (?!s\\b)\\p{L}+s\\b"));
    for (auto it = m.begin(); it != m.end(); ++it) {
        const auto& entry = it.value();
        if (entry["args"].empty() || entry["args"][0] != "int") continue;
        const QString text = QString::fromStdString(entry["text"].get<std::string>());
        if (countedPlural.match(text).hasMatch()) EXPECT_TRUE(entry.contains("one")) << it.key() << ": " << text.toStdString();
    }
    EXPECT_EQ(AppStrings::homeBulkRemoved(1, "Plans"), QStringLiteral("Removed 1 meeting from Plans"));
    EXPECT_EQ(AppStrings::homeBulkRemoved(2, "Plans"), QStringLiteral("Removed 2 meetings from Plans"));
    EXPECT_EQ(CoreStrings::askCoverageSearched(1), QStringLiteral("Searched 1 meeting"));
    EXPECT_EQ(CoreStrings::askCoverageSupported(1), QStringLiteral("1 supports the answer"));
    EXPECT_EQ(CoreStrings::askCoverageSupported(2), QStringLiteral("2 support the answer"));
    EXPECT_EQ(strings::format("mac.folders.groups.people", 1), QStringLiteral("1 person"));
    EXPECT_EQ(strings::countedFormat("mac.home.bulk.added", 1, {1, "Plans"}), QStringLiteral("Added 1 meeting to Plans"));
    EXPECT_EQ(strings::format("mac.meeting.delete.screenshots_stay", 1), QStringLiteral("The screenshot stays on this computer."));
    EXPECT_EQ(strings::format("mac.meeting.delete.screenshots_stay", 3), QStringLiteral("The 3 screenshots stay on this computer."));
}

TEST(Formats, DefaultQuestionChoosesItsKeyByCount) {
    const QString one = strings::text("core.ask.attachments.default_question.one");
    const QString other = strings::text("core.ask.attachments.default_question.other");
    ASSERT_NE(one, other);
    EXPECT_EQ(CoreStrings::askAttachmentsDefaultQuestion(1), one);
    for (qint64 n : {0, 2, 5, -1}) EXPECT_EQ(CoreStrings::askAttachmentsDefaultQuestion(n), other) << n;
}

TEST(Formats, ManifestGivesEveryKeyItsKindsAndAnEnglishTextWithExactlyItsPlaceholders) {
    const nlohmann::json m = manifest();
    int app = 0, core = 0;
    const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
    for (auto it = m.begin(); it != m.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const auto& entry = it.value();
        ASSERT_TRUE(entry.contains("args") && entry.contains("text")) << it.key();
        if (key.startsWith(QLatin1String("core."))) ++core;
        else if (key.startsWith(QLatin1String("mac.")) || key.startsWith(QLatin1String("common."))) ++app;
        else ADD_FAILURE() << it.key() << " has no format prefix";
        QSet<int> used;
        const QString text = QString::fromStdString(entry["text"].get<std::string>());
        for (auto match = placeholder.globalMatch(text); match.hasNext();) used.insert(match.next().captured(1).toInt());
        QSet<int> wanted;
        for (std::size_t i = 0; i < entry["args"].size(); ++i) {
            const std::string kind = entry["args"][i].get<std::string>();
            EXPECT_TRUE(kind == "text" || kind == "int") << it.key();
            wanted.insert(int(i) + 1);
        }
        EXPECT_EQ(used, wanted) << it.key() << ": " << text.toStdString();
        EXPECT_EQ(strings::text(it.key()), text) << it.key();
        if (entry.contains("one")) {
            // The form for one takes no value the entry does not have.
            EXPECT_EQ(entry["args"][0], "int") << it.key();
            const QString one = QString::fromStdString(entry["one"].get<std::string>());
            for (auto match = placeholder.globalMatch(one); match.hasNext();)
                EXPECT_TRUE(wanted.contains(match.next().captured(1).toInt())) << it.key() << ": " << one.toStdString();
        }
    }
    EXPECT_EQ(app, 225);
    EXPECT_EQ(core, 32);  // 31 helpers, one of them choosing between two keys
}

TEST(Formats, EveryKeyTheSourcesNameHasAnEntry) {
    const QRegularExpression literal(QStringLiteral("\"((?:core|mac|common|ask|chat|panel)\\.[a-z0-9_.]*[a-z0-9_])\""));
    QStringList missing;
    int seen = 0;
    QDirIterator files(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = literal.globalMatch(source); match.hasNext();) {
            const QString key = match.next().captured(1);
            ++seen;
            if (!strings::has(key.toStdString())) missing << file.fileName() + QStringLiteral(": ") + key;
        }
    }
    EXPECT_GT(seen, 100);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
