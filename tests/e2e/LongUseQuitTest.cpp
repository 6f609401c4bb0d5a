// A working session, then the quit by SIGTERM that a logout or a shutdown sends: rounds of what a
// person does with Velto over a day (a meeting recorded with a sentence said into it and a
// question asked of it while it records, the stored meeting's page and its more menu (the export menu's), the
// settings' pages, the search), then SIGTERM, which must end Velto with status 0 and, in the
// instrumented build, with no report of the sanitizers (SignedInSession checks both).
//   VELTO_LONG_USE_ROUNDS  rounds before the quit (default 2)
// Repeat the whole walk with --gtest_repeat=N (each repetition starts from a fresh home).
#include "e2e/SignedInSession.h"
#include "e2e/SpokenWords.h"

#include <QProcess>
#include <QStandardPaths>
#include <atspi/atspi.h>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::kMicrophoneSentence;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

class LongUse : public SignedInSession {
protected:
    QString sentenceFile;

    void SetUp() override {
        SignedInSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"espeak-ng", "paplay"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        sentenceFile = home.filePath(QStringLiteral("sentence.wav"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", sentenceFile, kMicrophoneSentence}), 0);
    }

    static Match backButton() {
        Match back = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
        const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
        back.where = [backTo](const Seen& seen) { return seen.name.startsWith(backTo); };
        back.what = QStringLiteral("a page's back button");
        return back;
    }

    bool press(const Match& match, int timeoutMs = 15000) {
        const Element found = bus->waitFor(match, timeoutMs);
        EXPECT_TRUE(found) << "not shown: " << match.describe().toStdString();
        return found && bus->press(found);
    }

    // A meeting from the sidebar: the sentence said into the microphone until a line holds it,
    // Summarize in its Ask pane until the answer shows, then End and its stored page.
    void recordAMeeting() {
        ASSERT_TRUE(press(Match::button(text("mac.home.capture.start_meeting")), 30000));
        const Match end = Match::button(text("mac.meeting.live.end")).within(livePage());
        ASSERT_TRUE(bus->waitFor(end, 60000)) << "no live meeting page";
        Match line;
        line.where = [](const Seen& seen) { return velto::test::e2e::holds(seen.name, kMicrophoneSentence); };
        line.what = QStringLiteral("a line of the sentence");
        bool heard = false;
        for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
            QProcess::execute(QStringLiteral("paplay"), {QStringLiteral("--device=micfeed"), sentenceFile});
            heard = bool(bus->waitFor(line.within(livePage()), 20000));
        }
        EXPECT_TRUE(heard) << "no line of the sentence while recording";
        if (press(Match::button(text("mac.meeting.live.summarize")).within(livePage())))
            EXPECT_TRUE(bus->waitFor(Match::button(text("mac.chat.copy_answer")).within(livePage()), 60000)) << "no answer";
        ASSERT_TRUE(press(end));
        ASSERT_TRUE(bus->waitFor(backButton(), 90000)) << "the stored meeting's page did not show";
        step(QStringLiteral("meeting recorded"));
    }

    // The stored page's more menu (where its export menu is; the rows live in the kit's popup,
    // which the accessibility bus does not show) opened and closed again.
    void openTheMoreMenu() {
        const Element menu = bus->waitFor(Match::button(text("mac.home.detail.actions.more_help")), 10000);
        if (!menu) {
            step(QStringLiteral("no more menu on the meeting's page"));
            return;
        }
        bus->press(menu);
        bus->waitUntil([] { return false; }, 600);
        bus->key(QStringLiteral("Escape"));
    }

    // The settings from the account cell, through their categories, then back home.
    void walkTheSettings() {
        ASSERT_TRUE(press(Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName}))));
        ASSERT_TRUE(press(Match::button(text("mac.settings.category.account"))));
        for (const char* category : {"general", "meetings", "notes", "templates", "privacy", "workspace", "help"}) {
            press(Match::button(text((std::string("mac.settings.category.") + category).c_str())));
            bus->waitUntil([] { return false; }, 300);
        }
        step(QStringLiteral("settings walked"));
        press(backButton());
        press(Match::button(text("mac.sidebar.section.home")));
    }

    // The search sheet for a word of the sentence, then closed.
    void search() {
        bus->chord(QStringLiteral("Control"), QStringLiteral("k"));
        if (const Element field = bus->waitFor(Match::field(text("mac.search.placeholder_workspace")), 10000)) {
            bus->type(field, QStringLiteral("brother"));
            bus->waitUntil([] { return false; }, 1500);
        }
        bus->key(QStringLiteral("Escape"));
    }
};

TEST_F(LongUse, AQuitBySigtermAfterAWorkingSessionEndsCleanly) {
    const int rounds = qEnvironmentVariableIsSet("VELTO_LONG_USE_ROUNDS") ? qEnvironmentVariableIntValue("VELTO_LONG_USE_ROUNDS") : 2;
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();
    ASSERT_TRUE(signIn()) << "could not sign in";
    ASSERT_TRUE(passScreensUntilHome(120000)) << "the home page did not show after sign-in";
    for (int round = 1; round <= rounds; ++round) {
        step(QStringLiteral("round %1 of %2").arg(round).arg(rounds));
        recordAMeeting();
        ASSERT_NO_FATAL_FAILURE();
        openTheMoreMenu();
        walkTheSettings();
        ASSERT_NO_FATAL_FAILURE();
        search();
        ASSERT_TRUE(velto->running()) << veltoEnding().toStdString();
    }
    quitAtTheEnd();
}

}  // namespace
