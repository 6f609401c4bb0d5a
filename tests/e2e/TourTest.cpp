// A tour of every page a person can reach in the running application, from the outside only:
// Velto started as `make run` starts it, signed in with the e-mailed code, and walked over the
// accessibility bus through one stop after another (the table in Tour::tour()). At every stop:
//  - the page shows named content of its own, not only the shell's chrome (the sidebar, the
//    toolbar and the account cell, which every main-window page shares), and what identifies it;
//  - the log holds no warning and no error since the last stop (the main thread's waits that
//    velto.perf reports are printed: a speed, for the benchmarks);
//  - no stand-in was made for it but those on tests/e2e/tour-allowlist.txt, each line of which
//    names a stand-in as the log does after "velto.standin: ": "<what> (until <area>)".
// Every stop leaves its screenshot, pass or fail, under e2e-artifacts/<test>/ (or
// $VELTO_E2E_ARTIFACTS), numbered in the tour's order, so a person can page through the whole
// application; a failing stop leaves its accessible tree beside it.
#include "core/AppStrings.h"
#include "core/Preferences.h"
#include "e2e/SignedInSession.h"
#include "e2e/SpokenWords.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "audio/AacFile.h"
#include "store/MeetingLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <set>
#include <nlohmann/json.hpp>
#include <QRegularExpression>
#include <QSet>
#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

// The seeded meeting of the local library: its title and lines share the word the search looks
// for with a workspace meeting of the development service ("finance team" in a note) and with a
// setting (the workspace's keywords).
const QString kSeededTitle = QStringLiteral("Team planning");
const QString kSeededLine = QStringLiteral("We agreed to move the launch to March.");
const QString kSeededOverview = QStringLiteral("The team moved the launch to March.");
// A chat about all meetings that the development service keeps for the demo account.
const QString kSeededChat = QStringLiteral("What is due this week?");
const QString kSearchQuery = QStringLiteral("team");
const QString kWorkspaceHit = QStringLiteral("Customer call: Contoso");
// The demo user's shared note template in the development seed.
const QString kDemoTemplate = QStringLiteral("Customer escalation");
// A meeting of the seed's workspace that another member recorded.
const QString kColleaguesMeeting = QStringLiteral("Roadmap review");
// The demo user's own meeting that the service holds (wmt_1 of the development seed, with its
// share links), kept in the local library too.
const QString kSharedTitle = QStringLiteral("Weekly standup");
const QString kSharedOverview = QStringLiteral("The release branch is cut.");
// A local meeting with the user's own notes and notebook but no generated note (its page offers
// to write one), and one whose transcript was corrected after its note was written.
const QString kPersonalTitle = QStringLiteral("Design review");
const QString kPersonalNote = QStringLiteral("Check the contrast of the dark theme");
const QString kPersonalNotebook = QStringLiteral("Icons: ask Zoe for the last two.");
const QString kCorrectedTitle = QStringLiteral("Budget sync");
// The shared meeting's own note that the service refused, and its notebook, which another device
// changed at the service since it was last synced here.
const QString kRefusedNote = QStringLiteral("Follow up on the flaky upload test");
const QString kSharedNotebook = QStringLiteral("Standup agenda: the release branch, the flaky upload test.");
// What the tour against a broken service says into the microphone while the first meeting records:
// the walks' microphone sentence, which the built-in recogniser makes out from espeak-ng's voice
// (of a sentence such as "The budget review moves to Thursday afternoon." it hears none of the
// words, and a line that holds none of them cannot be told from noise).
const QString kSaidDuringTheFaults = velto::test::e2e::kMicrophoneSentence;

// A stand-in as the application logs it: "velto.standin: <what> (until <area>)".
const QRegularExpression kStandIn(QStringLiteral("velto\\.standin: (.+ \\(until .+\\))\\s*$"),
                                  QRegularExpression::MultilineOption);
// A log line of a warning, an error or worse (the message pattern the tour sets).
const QRegularExpression kTrouble(QStringLiteral("^(warning|critical|fatal) (.*)$"), QRegularExpression::MultilineOption);
// The tour against a broken development service (VELTO_FAKE_FAULTS): the application's own warnings
// of the calls that failed are expected then, and content a failed call held back may be missing
// as long as the page shows something of its own; anything else (a QML error, a critical or fatal
// line, a page showing nothing, a crash) still fails the stop.
const bool kBrokenService = qEnvironmentVariableIsSet("VELTO_FAKE_FAULTS");

QSet<QString> allowedStandIns() {
    QSet<QString> allowed;
    QFile file(QStringLiteral(VELTO_TOUR_ALLOWLIST));
    if (!file.open(QIODevice::ReadOnly)) return allowed;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) allowed << line;
    }
    return allowed;
}

// A page of the tour: its name (the screenshot's), how a person reaches it from the stop before,
// and what on it identifies it (each must show).
struct Stop {
    QString name;
    std::function<void()> reach;
    std::vector<Match> content;
};

Match heading(const QString& name) {
    Match match = Match::named(name);
    match.role = ATSPI_ROLE_HEADING;
    return match;
}

Match withRole(int role, const QString& name) {
    Match match = Match::named(name);
    match.role = role;
    return match;
}

// A button whose name starts with the word (a button named with what it acts on: "Join Leadership").
Match buttonStarting(const QString& start) {
    Match match = Match::button(QString());
    match.where = [start](const Seen& seen) { return seen.name.startsWith(start); };
    match.what = QStringLiteral("a button named \"%1 …\"").arg(start);
    return match;
}

class Tour : public SignedInSession {
protected:
    const QSet<QString> allowed = allowedStandIns();
    // Names every main-window page shows: the shell's chrome.
    QSet<QString> chrome;
    qsizetype logMark = 0;
    int stopNumber = 0;
    QStringList failedStops;
    QSet<QString> metStandIns;

    void SetUp() override {
        SignedInSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Each line of Velto's log says its kind, so warnings and errors can be told from the
        // rest (Velto takes the test's environment).
        qputenv("QT_MESSAGE_PATTERN", "%{type} %{if-category}%{category}: %{endif}%{message}");
        // What an earlier run left goes; this run's stops are saved as it goes.
        QDir(artifactsFolder()).removeRecursively();
    }
    void TearDown() override {
        SignedInSession::TearDown();
        qunsetenv("QT_MESSAGE_PATTERN");
    }

    static Match accountCell() { return Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName})); }

    // A meeting in the local library of the demo account before Velto starts: a title, two lines
    // and a note, so both of its page's tabs have something to show.
    void seedLocalMeeting() {
        const QString folder = homePath() + QStringLiteral("/.local/share/Velto");
        ASSERT_TRUE(QDir().mkpath(folder));
        auto database = store::AppDatabase::open(folder + QLatin1Char('/') + QString::fromLatin1(store::AppDatabase::kFileName));
        Preferences preferences;
        store::MeetingLibrary library(database, nullptr, &preferences);
        library.setOwnerId(QStringLiteral("usr_demo"));
        StoredMeeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.title = kSeededTitle;
        meeting.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
        meeting.endedAt = meeting.startedAt.addSecs(25 * 60);
        meeting.transcriberId = QStringLiteral("whisper");
        std::vector<TranscriptSegment> lines;
        for (const auto& [said, channel] : {std::pair{kSeededLine, AudioChannel::microphone},
                                            std::pair{QStringLiteral("Then the team can test it in February."), AudioChannel::system}}) {
            TranscriptSegment line;
            line.id = QUuid::createUuid();
            line.start = double(lines.size()) * 6;
            line.end = line.start + 5;
            line.text = said;
            line.channel = channel;
            lines.push_back(line);
        }
        QCoro::waitFor(library.completeMeeting(meeting, lines, {}));
        MeetingNote note;
        note.overview = kSeededOverview;
        note.modelId = QStringLiteral("whisper");
        note.generatedAt = meeting.endedAt;
        MeetingNote::Item decision;
        decision.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        decision.kind = MeetingNote::Kind::decision;
        decision.text = QStringLiteral("Launch in March");
        note.items.push_back(decision);
        library.storeNote(note, meeting.id, true);

        // The shared one: a cloud meeting the service knows as wmt_1, already synced.
        StoredMeeting shared;
        shared.id = QUuid::createUuid();
        shared.title = kSharedTitle;
        // Below the seed's meetings of this week in the timeline, so the tour's others stay in place.
        shared.startedAt = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
        shared.endedAt = shared.startedAt.addSecs(15 * 60);
        shared.transcriberId = QStringLiteral("whisper");
        TranscriptSegment said;
        said.id = QUuid::createUuid();
        said.end = 4;
        said.text = QStringLiteral("The release branch is cut.");
        said.channel = AudioChannel::microphone;
        QCoro::waitFor(library.completeMeeting(shared, {said}, {}));
        MeetingNote sharedNote = note;
        sharedNote.overview = kSharedOverview;
        for (auto& item : sharedNote.items) item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        library.storeNote(sharedNote, shared.id, false);
        database->queue().write([&](store::Database& db) {
            db.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'wmt_1', organization_id = 'org_team', "
                       "synced_at = updated_at WHERE id = ?",
                       shared.id.toString(QUuid::WithoutBraces).toUpper());
        });

        // Without a note: the user's own notes and notebook only.
        StoredMeeting personal;
        personal.id = QUuid::createUuid();
        personal.title = kPersonalTitle;
        // Below the shared one in the timeline, so the stops above it keep their places.
        personal.startedAt = QDateTime(QDate(2026, 12, 12), QTime(14, 0), Qt::UTC);
        personal.endedAt = personal.startedAt.addSecs(20 * 60);
        personal.transcriberId = QStringLiteral("whisper");
        TranscriptSegment reviewed;
        reviewed.id = QUuid::createUuid();
        reviewed.start = 2;
        reviewed.end = 7;
        reviewed.text = QStringLiteral("The dark theme needs more contrast on the cards.");
        reviewed.channel = AudioChannel::microphone;
        QCoro::waitFor(library.completeMeeting(personal, {reviewed}, {}));

        // A note written before its transcript was corrected.
        StoredMeeting corrected;
        corrected.id = QUuid::createUuid();
        corrected.title = kCorrectedTitle;
        corrected.startedAt = QDateTime(QDate(2026, 12, 11), QTime(16, 0), Qt::UTC);
        corrected.endedAt = corrected.startedAt.addSecs(10 * 60);
        corrected.transcriberId = QStringLiteral("whisper");
        TranscriptSegment budget;
        budget.id = QUuid::createUuid();
        budget.end = 5;
        budget.text = QStringLiteral("The travel budget stays at ten thousand.");
        budget.channel = AudioChannel::microphone;
        QCoro::waitFor(library.completeMeeting(corrected, {budget}, {}));
        MeetingNote budgetNote;
        budgetNote.overview = QStringLiteral("The travel budget stays as it is.");
        budgetNote.modelId = QStringLiteral("whisper");
        budgetNote.generatedAt = corrected.endedAt;
        library.storeNote(budgetNote, corrected.id, true);

        const auto upper = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
        const QDateTime now = QDateTime::currentDateTimeUtc();
        database->queue().write([&](store::Database& db) {
            const auto annotate = [&](const QUuid& meeting, double at, const QString& said, const char* state) {
                const QString stamp = QString::fromLatin1(state);
                db.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at, uploaded_at, "
                           "upload_error) VALUES (?, ?, 'note', ?, ?, ?, CASE WHEN ? = 'uploaded' THEN ? END, "
                           "CASE WHEN ? = 'refused' THEN 'refused' END)",
                           upper(QUuid::createUuid()), upper(meeting), at, said, now, stamp, now, stamp);
            };
            annotate(personal.id, 4.2, kPersonalNote, "local");
            annotate(personal.id, 65.9, QStringLiteral("Ask about the icon set"), "local");
            db.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES (?, ?, ?)", upper(personal.id),
                       kPersonalNotebook, now);
            annotate(shared.id, 2, QStringLiteral("Release branch is cut"), "uploaded");
            annotate(shared.id, 3, kRefusedNote, "refused");
            // Revision 2 made here on the service's revision 0, which the service has moved past.
            db.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at, revision, remote_revision, synced_revision, "
                       "sync_error) VALUES (?, ?, ?, 2, 0, 1, 'The notebook changed')",
                       upper(shared.id), kSharedNotebook, now);
            db.execute("UPDATE transcript_segments SET edited_at = ? WHERE meeting_id = ?", now, upper(corrected.id));
        });
        database->queue().drain();
    }

    // ---- What the stops are made of

    Element must(const Match& match, int timeoutMs = 8000) {
        const Element found = bus->waitFor(match, timeoutMs);
        // Against the broken service a failed call may keep content away: the page must then show
        // something of its own (its problem or empty state), which the stop checks after this.
        if (!found && kBrokenService) {
            step(QStringLiteral("not shown (a call may have failed): %1").arg(match.describe()));
            return found;
        }
        EXPECT_TRUE(found) << "not shown: " << match.describe().toStdString();
        return found;
    }
    void pressShown(const Match& match, int timeoutMs = 8000) {
        if (const Element found = must(match, timeoutMs)) {
            EXPECT_TRUE(bus->press(found)) << match.describe().toStdString();
        }
    }
    void section(const char* key) { pressShown(Match::button(text(key))); }
    static Match settingsPane() { return withRole(ATSPI_ROLE_PANEL, text("mac.settings.page.title")); }
    // A category row of the settings sidebar.
    void settingsCategory(const char* category) {
        pressShown(Match::button(text((std::string("mac.settings.category.") + category).c_str())));
    }
    // The setting found through the settings search, by its title and its category's.
    void settingsSearch(const QString& query, const QString& title, const char* category) {
        const Element field = must(Match::field(text("mac.settings.search.placeholder")));
        if (!field) return;
        EXPECT_TRUE(bus->type(field, query)) << "typed: " << field.text().toStdString();
        const QString categoryTitle = text((std::string("mac.settings.category.") + category).c_str());
        pressShown(Match::button(strings::format("mac.settings.search.result_a11y", {title, categoryTitle})));
    }
    // The match, on screen inside the main window (a page scrolled to it), not only laid out.
    Match inView(Match match) const {
        const auto window = std::make_shared<std::optional<QRect>>();
        auto inner = match.where;
        match.where = [this, window, inner](const Seen& seen) {
            if (inner && !inner(seen)) return false;
            if (!*window)
                for (const Element& frame : bus->windows())
                    if (frame.role() == ATSPI_ROLE_FRAME) *window = frame.screenExtents();
            const auto box = seen.element.screenExtents();
            return box && *window && (*window)->contains(box->center());
        };
        return match;
    }

    // Opens a sheet from a row of the share control's link dropdown, chosen by its role and name.
    void openFromLinkDropdown(const Match& row, const Match& sheet) {
        openFromMenu(Match::button(text("mac.share.menu")), row, sheet);
    }
    // Opens the trigger's menu, chooses the row by its role and name and waits for what it opens.
    void openFromMenu(const Match& trigger, const Match& row, const Match& opened) {
        // On a loaded machine a menu can take more than the usual 5 s to show its rows.
        const bool chosen = chooseInMenu(trigger, row, 15000);
        // Against the broken service a row that a failed call holds back (the share links' Manage
        // row counts the links the service listed) may be missing from a menu that did open.
        if (!chosen && kBrokenService && menuShows()) {
            step(QStringLiteral("not in the menu (a call may have failed): %1").arg(row.describe()));
            bus->key(QStringLiteral("Escape"));
            return;
        }
        ASSERT_TRUE(chosen) << "no " << row.describe().toStdString() << " in the menu of "
                            << trigger.describe().toStdString() << "\n" << bus->dump().toStdString();
        if (bus->waitFor(opened, 5000)) return;
        // Against the broken service what the row does may wait on a call that failed (a link to
        // copy that the service did not list): the stop's own checks then ask the page for its own.
        if (kBrokenService) {
            step(QStringLiteral("not shown (a call may have failed): %1").arg(opened.describe()));
            return;
        }
        ADD_FAILURE() << "choosing " << row.describe().toStdString() << " showed no " << opened.describe().toStdString();
    }

    // Turns the wheel over the main window until the match is on screen (at most eight turns), and
    // once more.
    void scrollTo(const Match& match) {
        std::optional<QRect> window;
        for (const Element& frame : bus->windows())
            if (frame.role() == ATSPI_ROLE_FRAME) window = frame.screenExtents();
        for (int turn = 0; window && turn < 8 && !bus->waitFor(inView(match), turn == 0 ? 3000 : 500); ++turn)
            bus->wheel(window->center(), 3);
        // A row just come into view may still be cut by the card's edge: one turn more (at the
        // list's end it moves nothing), then let the list come to rest.
        if (window) bus->wheel(window->center(), 3);
        bus->waitUntil([] { return false; }, 400);
    }

    // The match, in the selected state (a tab shown, a row chosen).
    static Match selected(Match match) {
        auto inner = match.where;
        match.where = [inner](const Seen& seen) {
            return (!inner || inner(seen)) && seen.element.hasState(ATSPI_STATE_SELECTED);
        };
        match.what = match.describe() + QStringLiteral(", selected");
        return match;
    }

    // ---- The walk

    // The named elements on screen, by name; with `outsidePages`, only those that no layered pane
    // (the main window's page stack) holds: the shell's chrome when the home page shows.
    QSet<QString> shownNames(bool outsidePages = false) const {
        QSet<QString> names;
        // Only what shows is judged; what it holds is walked only then.
        QSet<int> inPage;
        Match named;
        named.where = [&](const Seen& seen) {
            const bool held = inPage.contains(seen.parent) || seen.role == ATSPI_ROLE_LAYERED_PANE;
            if (held) inPage << seen.order;
            if (!seen.name.trimmed().isEmpty() && !(outsidePages && held)) names << seen.name;
            return false;
        };
        (void)bus->find(named);
        return names;
    }

    void saveStop(const QString& name, bool failed) {
        const QString folder = artifactsFolder();
        QDir().mkpath(folder);
        const QString base = folder + QStringLiteral("/%1-%2").arg(stopNumber, 2, 10, QLatin1Char('0')).arg(name);
        saveDisplay(base + QStringLiteral(".png"));
        if (!failed) return;
        QFile tree(base + QStringLiteral("-tree.txt"));
        if (tree.open(QIODevice::WriteOnly | QIODevice::Truncate)) tree.write(bus->dump().toUtf8());
        QFile log(folder + QStringLiteral("/velto.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(logText().toUtf8());
    }

    // What the log says since the last stop that a stop must not have.
    void checkLog(const QString& stop) {
        // Up to the last whole line: one still being written is judged at the next stop.
        const qsizetype end = logText().lastIndexOf(QLatin1Char('\n')) + 1;
        const QString fresh = logText().mid(logMark, std::max<qsizetype>(0, end - logMark));
        logMark = std::max(logMark, end);
        for (auto it = kStandIn.globalMatch(fresh); it.hasNext();) metStandIns << it.next().captured(1);
        for (auto it = kTrouble.globalMatch(fresh); it.hasNext();) {
            const auto line = it.next();
            // How long the main thread waited depends on the machine's load (under the virtual
            // display every frame is drawn in software): a speed, which the benchmarks measure
            // and the tour only reports.
            if (line.captured(2).startsWith(QLatin1String("velto.perf: "))) {
                step(QStringLiteral("%1: %2").arg(stop, line.captured(2)));
                continue;
            }
            // A failed call's warning: in its category, or one of the plain sentences (no category) in
            // which the recordings' background work says an upload failed.
            static const QRegularExpression failedCallWarning(
                QStringLiteral("^(velto\\.|Velto recording upload failed|Velto stopped uploading recording)"));
            if (kBrokenService && line.captured(1) == QLatin1String("warning") &&
                failedCallWarning.match(line.captured(2)).hasMatch()) {
                step(QStringLiteral("%1: %2").arg(stop, line.captured(2)));
                continue;
            }
            ADD_FAILURE() << stop.toStdString() << ": the log says " << line.captured(0).toStdString();
        }
        for (auto it = kStandIn.globalMatch(fresh); it.hasNext();) {
            const auto line = it.next();
            const QString entry = line.captured(1);
            EXPECT_TRUE(allowed.contains(entry)) << stop.toStdString() << ": a stand-in not on the allow-list: " << entry.toStdString();
        }
    }

    static int failureCount() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? info->result()->total_part_count() : 0;
    }

    // Every popup, menu, menu row, picker, sheet and alert on screen has a name: the unnamed are
    // listed, and each fails the stop.
    void checkNamed() {
        static const QSet<int> mustBeNamed{ATSPI_ROLE_POPUP_MENU, ATSPI_ROLE_MENU,      ATSPI_ROLE_MENU_ITEM,
                                           ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_COMBO_BOX,
                                           ATSPI_ROLE_DIALOG,     ATSPI_ROLE_ALERT,     ATSPI_ROLE_NOTIFICATION};
        Match unnamed;
        unnamed.where = [](const Seen& seen) { return mustBeNamed.contains(seen.role) && seen.name.trimmed().isEmpty(); };
        for (const Element& element : bus->findAll(unnamed, 20))
            ADD_FAILURE() << "an unnamed " << element.roleName().toStdString() << ": " << element.describe().toStdString();
    }

    void visit(const Stop& stop) {
        ++stopNumber;
        const int failuresBefore = failureCount();
        step(QStringLiteral("stop %1: %2").arg(stopNumber).arg(stop.name));
        {
            SCOPED_TRACE(stop.name.toStdString());
            if (stop.reach) stop.reach();
            for (const Match& content : stop.content) must(content);
            const QSet<QString> shown = shownNames();
            QStringList own;
            for (const QString& name : shown)
                if (!chrome.contains(name)) own << name;
            checkNamed();
            EXPECT_FALSE(own.isEmpty()) << "nothing named of its own; shown: " << QStringList(shown.begin(), shown.end()).join(", ").toStdString()
                                        << (shown.isEmpty() ? "\n" + bus->standing().toStdString() : std::string());
            checkLog(stop.name);
        }
        const bool failed = failureCount() != failuresBefore;
        if (failed) failedStops << stop.name;
        saveStop(stop.name, failed);
    }

    // Ends a voice note from its card: Finish once it can, else Discard.
    void endVoiceNote() {
        const Match card = voiceNoteCard();
        const Element finish = bus->waitFor(Match::button(text("mac.meeting.workspace.finish_note")).within(card), 3000);
        // Against the broken service the note's start may wait out a late answer (30 s) first.
        const bool finishing = finish && bus->waitUntil([&] { return finish.isEnabled(); }, kBrokenService ? 40000 : 3000);
        pressShown(Match::button(text(finishing ? "mac.meeting.workspace.finish_note" : "mac.voice_modal.discard")).within(card));
        // The note's stop waits for the meeting before it to finish stopping, which against the
        // broken service may wait out a late answer too.
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(card); }, kBrokenService ? 45000 : 15000)) << "the voice note card stayed";
    }
    static Match voiceNoteCard() { return withRole(ATSPI_ROLE_DIALOG, text("mac.home.capture.voice_note")); }
    static Match backButton() {
        Match back = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
        const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
        back.where = [backTo](const Seen& seen) { return seen.name.startsWith(backTo); };
        back.what = QStringLiteral("a page's back button");
        return back;
    }

    static Match searchResults() { return withRole(ATSPI_ROLE_PANEL, text("mac.search.title")).within(Match::withRole(ATSPI_ROLE_DIALOG)); }
    // Opens the search sheet with its shortcut and types the query; the results are turned with
    // the wheel until the workspace's show too (the sheet lists the settings first).
    void searchFor(const QString& query) {
        EXPECT_TRUE(bus->chord(QStringLiteral("Control"), QStringLiteral("k")));
        const Element field = must(Match::field(text("mac.search.placeholder_workspace")));
        if (!field) return;
        EXPECT_TRUE(bus->type(field, query)) << "typed: " << field.text().toStdString();
        const Element results = must(searchResults());
        const auto box = results ? results.screenExtents() : std::nullopt;
        const Match workspaceHit = Match::containing(kWorkspaceHit).within(searchResults());
        for (int turn = 0; box && turn < 6 && !bus->waitFor(workspaceHit, turn == 0 ? 3000 : 500); ++turn)
            bus->wheel(box->center(), 2);
    }

    // Turns the wheel over a part of the meeting's note, as a person does to reach its foot.
    void scrollNote(const Match& over) {
        const Element part = must(over);
        const auto box = part ? part.screenExtents() : std::nullopt;
        if (box) EXPECT_TRUE(bus->wheel(box->center(), 6));
    }

    // The match, its switch on or off.
    static Match switchedOn(Match match, bool on) {
        auto inner = match.where;
        match.where = [inner, on](const Seen& seen) {
            return (!inner || inner(seen)) && seen.element.hasState(ATSPI_STATE_CHECKED) == on;
        };
        match.what = match.describe() + (on ? QStringLiteral(", on") : QStringLiteral(", off"));
        return match;
    }

    // Opens the meeting page's more menu and in it the filing menu, by their names: the filing
    // row is the more menu's row that says where the meeting is filed (its help as description).
    void openFilingMenu() {
        const Match more = Match::button(text("mac.home.detail.actions.more_help"));
        Match filingRow = menuItem(QString()).within(menu(text("mac.home.detail.actions.more_help")));
        const QString help = text("mac.folders.filing.help");
        filingRow.where = [help](const Seen& seen) { return seen.element.description() == help; };
        filingRow.what = QStringLiteral("the more menu's filing row");
        ASSERT_TRUE(chooseInMenu(more, filingRow)) << "the more menu or its filing row did not show";
        EXPECT_TRUE(bus->waitFor(menuItem(kFilingFolder), 3000)) << "the filing menu did not open";
    }
    // Chooses the folder in the open filing menu by its name: the choice closes the filing panel
    // only, and Escape then closes the more menu, whose trigger takes the focus back.
    void chooseInFilingMenu(const QString& folder) {
        const Match row = menuItem(folder);
        const Element chosen = must(row);
        if (chosen) {
            EXPECT_TRUE(bus->press(chosen));
        }
        const bool closed = bus->waitUntil([&] { return !bus->find(row); }, 3000, 100);
        if (!closed && kBrokenService) {
            // A failed call leaves the panel with its problem in place of the folders: close it.
            step(QStringLiteral("the filing menu kept its panel (a call may have failed)"));
            bus->key(QStringLiteral("Escape"));
            bus->waitUntil([&] { return !bus->find(row); }, 2000, 100);
        } else {
            EXPECT_TRUE(closed) << "the filing menu stayed open";
        }
        const Match moreMenu = menu(text("mac.home.detail.actions.more_help"));
        EXPECT_TRUE(bus->find(moreMenu)) << "the more menu closed with the filing menu";
        bus->key(QStringLiteral("Escape"));
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(moreMenu); }, 3000, 100)) << "Escape left the more menu open";
        // The focus goes back to the trigger, unless the choice asked a question (whether the
        // folder follows the series), which holds it.
        const Match moreFocused = focused(Match::button(text("mac.home.detail.actions.more_help")));
        if (!bus->find(withRole(ATSPI_ROLE_DIALOG, text("mac.folders.follow.title"))))
            EXPECT_TRUE(bus->waitFor(moreFocused, 3000)) << "the more menu's trigger did not take the focus back";
    }
    const QString kFilingFolder = QStringLiteral("Clients");

    // The match, holding the keyboard focus.
    static Match focused(Match match) {
        auto inner = match.where;
        match.where = [inner](const Seen& seen) {
            return (!inner || inner(seen)) && seen.element.hasState(ATSPI_STATE_FOCUSED);
        };
        match.what = match.describe() + QStringLiteral(", focused");
        return match;
    }

    // ---- After the walk against the broken service

    // Against the broken service a sentence is said into the microphone as the first meeting
    // records (when the speech tools are there), until the live page shows a line of it that holds
    // once the recogniser has settled it: a preview can hold the sentence's words and its final
    // line not (the recogniser decides again as the speech ends), so the line must still hold them
    // a while after the sentence ended. Said again when none does, three times in all. The walk
    // goes on, and so ends the meeting, only once the recogniser has made the line; it must then
    // be stored as a final line.
    static bool canSpeak() {
        for (const char* tool : {"espeak-ng", "paplay"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
        return true;
    }
    // Whether the sentence was said into a meeting that recorded.
    bool saidDuringTheFaults = false;
    void sayIntoTheMicrophone() {
        if (!kBrokenService || saidDuringTheFaults || !canSpeak()) return;
        // Only into a meeting that records (a sheet a failed call left open may have kept the
        // walk from starting it).
        if (!bus->waitFor(Match::button(text("mac.meeting.live.end")).within(livePage()), 15000)) {
            step(QStringLiteral("no meeting records: the sentence is not said"));
            return;
        }
        const QString file = home.filePath(QStringLiteral("sentence.wav"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", file, kSaidDuringTheFaults}), 0);
        saidDuringTheFaults = true;
        Match line;
        line.where = [](const Seen& seen) { return test::e2e::holds(seen.name, kSaidDuringTheFaults); };
        line.what = QStringLiteral("a line holding \"%1\"").arg(kSaidDuringTheFaults);
        line = line.within(livePage());
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            if (attempt > 0) step(QStringLiteral("no line of the sentence yet; said again"));
            QProcess speaker;
            speaker.start(QStringLiteral("paplay"), {QStringLiteral("--device=micfeed"), file});
            speaker.waitForFinished(30000);
            const bool holds = bus->waitUntil([&] { return bool(bus->find(line)); }, attempt == 0 ? 5000 : attempt == 1 ? 15000 : 40000, 200);
            // The recogniser settles a line within a second of silence after the speech.
            shown = holds && !bus->waitUntil([&] { return !bus->find(line); }, 2500, 250);
        }
        if (shown) step(QStringLiteral("the live page shows a line of the sentence"));
        EXPECT_TRUE(shown) << "the live page showed no line of \"" << kSaidDuringTheFaults.toStdString()
                           << "\", said three times while the service failed";
    }

    // A recording of the walk, as the local store holds it.
    struct RecordedTake {
        QString id;
        double start = 0;
        double end = 0;
        QString microphone;
        std::optional<QString> system;
        std::optional<QDateTime> uploadedAt;
        int uploadedTracks = 0;
        static RecordedTake decode(const store::Row& row) {
            RecordedTake take{row.get<QString>("id"), row.get<double>("start_seconds"), row.get<double>("end_seconds"),
                              row.get<QString>("microphone_audio_file"), row.get<std::optional<QString>>("system_audio_file"),
                              row.get<std::optional<QDateTime>>("uploaded_at")};
            for (const char* column : {"microphone_uploaded_at", "system_uploaded_at", "mixed_uploaded_at"})
                take.uploadedTracks += row.isNull(*row.indexOf(column)) ? 0 : 1;
            return take;
        }
    };
    struct RecordedMeeting {
        QString id;
        std::optional<QString> remoteId;
        QDateTime startedAt;
        QDateTime endedAt;
        bool cloud = false;
        static RecordedMeeting decode(const store::Row& row) {
            return {row.get<QString>("id"), row.get<std::optional<QString>>("remote_id"), row.get<QDateTime>("started_at"),
                    row.get<QDateTime>("ended_at"), row.get<QString>("mode") == QLatin1String("cloud")};
        }
    };

    // The development service's process: run-app's child of that name (its name as the kernel
    // keeps it, cut to 15 characters).
    pid_t developmentService() const { return childNamed("velto-fake-service"); }
    // What the development service keeps, as it saved it last (a quarter second after a change).
    nlohmann::json serviceState() const {
        QFile file(homePath() + QStringLiteral("/.local/share/Velto/dev-service/state.json"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        auto parsed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("state") ? parsed["state"] : nlohmann::json();
    }
    static QString lowered(QString id) { return id.remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower(); }

    // The meetings recorded during the walk, made while the service failed: once its fault mode
    // ends, each is stored whole (its take plays back to its length, every line the service was
    // sent as final is in the store) and uploaded once (no track posted again after an answer it
    // could take as done; a retry after a fault the route had already taken is no second upload).
    void checkRecordingsAfterTheFaults() {
        const pid_t servicePid = developmentService();
        ASSERT_GT(servicePid, 0) << "the development service's process was not found";
        const qsizetype mark = logText().size();
        ASSERT_EQ(::kill(servicePid, SIGUSR1), 0);
        ASSERT_TRUE(velto->waitForLine(QRegularExpression(QStringLiteral("velto-fake-service: faults ended")), 10000, mark))
            << "the service did not end its fault mode";
        step(QStringLiteral("the service's fault mode ended"));

        store::Database db(homePath() + QStringLiteral("/.local/share/Velto/") + QString::fromLatin1(store::AppDatabase::kFileName));
        const auto meetings = [&] {
            return db.fetchAll<RecordedMeeting>(
                "SELECT id, remote_id, started_at, ended_at, mode FROM meetings WHERE completed_at IS NOT NULL "
                "AND id IN (SELECT meeting_id FROM meeting_recordings) ORDER BY started_at");
        };
        const auto takesOf = [&](const QString& meeting) {
            return db.fetchAll<RecordedTake>("SELECT * FROM meeting_recordings WHERE meeting_id = ? ORDER BY start_seconds", meeting);
        };
        ASSERT_FALSE(meetings().empty()) << "the walk recorded no meeting";
        // A meeting the service could not create records on as a local one, which stays on this
        // computer; the cloud ones go up. Uploads that failed wait a minute before they are tried
        // again.
        const bool uploaded = bus->waitUntil(
            [&] {
                for (const auto& meeting : meetings()) {
                    if (!meeting.cloud) continue;
                    if (!meeting.remoteId) return false;
                    for (const auto& take : takesOf(meeting.id))
                        if (!take.uploadedAt) return false;
                }
                return true;
            },
            240000, 1000);
        EXPECT_TRUE(uploaded) << "a meeting recorded during the faults was not uploaded once they ended";
        step(QStringLiteral("the recorded meetings are uploaded"));
        // A member of an object, or null (the state's sections are made as the routes run).
        const auto at = [](const nlohmann::json& object, const std::string& key) {
            return object.is_object() && object.contains(key) ? object[key] : nlohmann::json();
        };
        const auto list = [](const nlohmann::json& value) { return value.is_array() ? value : nlohmann::json::array(); };
        // The service saves its state on a quarter-second tick (later on a busy machine), so the
        // last posts may not be on disk as the store marks them: the saved state is read once it
        // holds as many tracks as the store marks uploaded (or after a while), then judged.
        int uploadedTracks = 0;
        for (const auto& meeting : meetings())
            if (meeting.cloud)
                for (const auto& take : takesOf(meeting.id)) uploadedTracks += take.uploadedTracks;
        nlohmann::json state;
        bus->waitUntil(
            [&] {
                state = serviceState();
                std::set<std::string> tracks;
                const nlohmann::json byMeeting = at(state, "recording_posts");
                for (const auto& [remote, posts] : byMeeting.items())
                    for (const auto& post : list(posts))
                        if (post.is_object()) tracks.insert(remote + ' ' + post.value("client_id", std::string()) + ' ' + post.value("track", std::string()));
                return int(tracks.size()) >= uploadedTracks;
            },
            10000, 250);
        // The sentence said while the service failed, as one of the meetings stored its final lines.
        bool heardDuringTheFaults = false;
        for (const auto& meeting : meetings()) {
            SCOPED_TRACE(meeting.id.toStdString());
            const double length = double(meeting.startedAt.msecsTo(meeting.endedAt)) / 1000.0;
            const auto takes = takesOf(meeting.id);
            ASSERT_FALSE(takes.empty());
            double played = 0;
            for (const auto& take : takes) {
                EXPECT_GT(take.end, take.start) << "the take was left open";
                for (const auto& file : {std::optional<QString>(take.microphone), take.system}) {
                    if (!file) continue;
                    try {
                        const auto audio = audio::decodeAudioFile(*file);
                        const double seconds = double(audio.samples.size()) / double(audio.sampleRate);
                        EXPECT_NEAR(seconds, take.end - take.start, 1.0) << file->toStdString();
                        if (file == take.microphone) played += seconds;
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << "the track does not decode: " << file->toStdString() << ": " << e.what();
                    }
                }
            }
            // The takes reach from the meeting's start (every meeting keeps its audio here, and its
            // take opens with it however long the service took to answer) to its end: what was
            // said first and last is on disk.
            EXPECT_NEAR(takes.front().start, 0, 1.0) << "the first seconds of the meeting were not kept";
            EXPECT_NEAR(takes.back().end, length, 1.0) << "the meeting lasted " << length << " s";
            step(QStringLiteral("meeting %1: %2 s long, takes from %3 s to %4 s, playing %5 s")
                     .arg(meeting.id).arg(length).arg(takes.front().start).arg(takes.back().end).arg(played));
            // Its final lines, as stored.
            for (const QString& line : db.fetchAll<QString>("SELECT text FROM transcript_segments WHERE meeting_id = ?", meeting.id))
                heardDuringTheFaults = heardDuringTheFaults || test::e2e::holds(line, kSaidDuringTheFaults);
            if (!meeting.cloud) {
                step(QStringLiteral("meeting %1 stays on this computer (the service could not create it)").arg(meeting.id));
                continue;
            }
            ASSERT_TRUE(meeting.remoteId) << "a cloud meeting without the service's identifier";
            const std::string remote = meeting.remoteId->toStdString();

            // The lines sent as final while it recorded (less those taken back) are all stored.
            QSet<QString> stored;
            for (const QString& line : db.fetchAll<QString>("SELECT id FROM transcript_segments WHERE meeting_id = ?", meeting.id))
                stored << lowered(line);
            QStringList sentFinal;
            const nlohmann::json service = at(at(state, "meetings"), remote);
            for (const auto& batch : list(at(service, "live"))) {
                for (const auto& line : list(at(batch, "segments")))
                    if (line.is_object()) sentFinal << lowered(QString::fromStdString(line.value("client_id", std::string())));
                for (const auto& removed : list(at(batch, "removed_client_ids")))
                    if (removed.is_string()) sentFinal.removeAll(lowered(QString::fromStdString(removed.get<std::string>())));
            }
            for (const QString& line : sentFinal) EXPECT_TRUE(stored.contains(line)) << "line " << line.toStdString() << " was sent as final";
            if (!stored.isEmpty())
                EXPECT_EQ(list(at(at(service, "segments"), "segments")).size(), size_t(stored.size())) << "the stored lines that went up";

            // Each track of its takes went up once: none is posted again after an answer its sender
            // could take as done (a 2xx in time: the recording's answer has no body to misread). A
            // 500, a 429 or a closed connection is a failure to it, and a late answer may be one
            // (its wait may run out first): a post after those is a retry.
            std::map<std::string, std::vector<std::string>> byTrack;
            int posts = 0, faulted = 0;
            for (const auto& post : list(at(at(state, "recording_posts"), remote))) {
                if (!post.is_object()) continue;
                ++posts;
                const std::string fault = post.value("fault", std::string());
                faulted += fault.empty() ? 0 : 1;
                byTrack[post.value("client_id", std::string()) + ' ' + post.value("track", std::string())].push_back(fault);
            }
            int expected = 0;
            for (const auto& take : takes) expected += take.uploadedTracks;
            EXPECT_EQ(int(byTrack.size()), expected) << "the tracks the store marks uploaded, and those the service took";
            for (const auto& [track, faults] : byTrack)
                for (size_t i = 0; i + 1 < faults.size(); ++i) {
                    const std::string& fault = faults[i];
                    const bool done = fault.empty() || fault == "cut" || fault == "malformed" || fault == "wrong_type";
                    EXPECT_FALSE(done) << "posted again after an answer it could take as done: " << track << " ("
                                       << (fault.empty() ? "whole" : fault) << ", post " << i + 1 << " of " << faults.size() << ")";
                }
            step(QStringLiteral("meeting %1: %2 lines stored (%3 sent as final), %4 tracks uploaded (%5 posts, %6 answered with a fault)")
                     .arg(meeting.id).arg(stored.size()).arg(sentFinal.size()).arg(byTrack.size()).arg(posts).arg(faulted));
        }
        if (saidDuringTheFaults)
            EXPECT_TRUE(heardDuringTheFaults) << "no stored final line holds \"" << kSaidDuringTheFaults.toStdString()
                                              << "\", said while the service failed";
    }

    // ---- The stops, in the tour's order: one line each.

    std::vector<Stop> tour() {
        auto press = [this](const Match& match) { return [this, match] { pressShown(match); }; };
        auto sectionRow = [this](const char* key) { return [this, key] { section(key); }; };
        auto category = [this](const char* raw) { return [this, raw] { settingsCategory(raw); }; };
        auto search = [this](const QString& query, const char* titleKey, const char* category) {
            return [this, query, titleKey, category] { settingsSearch(query, text(titleKey), category); };
        };
        auto inSettings = [](const Match& match) { return match.within(settingsPane()); };
        auto anchorHeading = [&](const char* key) { return inSettings(Match::named(text(key))); };
        // A setting the page scrolled to: its title in view.
        auto anchorShown = [&](const char* key) { return inView(inSettings(Match::named(text(key)))); };
        auto then = [](std::function<void()> first, std::function<void()> second) {
            return [first, second] {
                first();
                if (!::testing::Test::HasFatalFailure()) second();
            };
        };
        const std::function<void()> escape = [this] { bus->key(QStringLiteral("Escape")); };
        // The live panel's Ask section, and a question typed into it.
        const Match panelAsk = withRole(ATSPI_ROLE_PANEL, text("mac.panel.capsule.ask"));
        const QString typedQuestion = QStringLiteral("Who prepares the press notes?");
        const Match openSeeded = Match::button(strings::format("mac.home.timeline.open_meeting", {kSeededTitle}));
        const Match openShared = Match::button(strings::format("mac.home.timeline.open_meeting", {kSharedTitle}));
        const Match openColleagues = Match::button(strings::format("mac.home.timeline.open_meeting", {kColleaguesMeeting}));
        const Match openWriting = Match::button(strings::format("mac.home.timeline.open_meeting", {QStringLiteral("Design sync: onboarding")}));
        const Match openContoso = Match::button(strings::format("mac.home.timeline.open_meeting", {kWorkspaceHit}));
        const Match moreMenu = Match::button(text("mac.workspace.detail.actions.more"));
        const Match deleteDialog = heading(AppStrings::workspaceDetailActionsDeleteTitle(kWorkspaceHit));
        const Match filingSheet = heading(AppStrings::workspaceDetailActionsFilingTitle(kWorkspaceHit));
        const Match summaryTab = withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.summary"));
        const Match transcript = withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.transcript"));
        const Match linksSheet = heading(text("mac.share.link.manage"));
        const Match recapSheet = heading(text("mac.integrations.send.title.recap"));
        const QString kTeamFolder = QStringLiteral("Product team");
        const Match openTeamFolder = Match::button(strings::format("mac.folders.page.row.open", {kTeamFolder}));
        const Match openTeamMeeting = Match::button(strings::format("mac.folders.detail.open_meeting", {QStringLiteral("Roadmap review")}));
        const Match openPersonal = Match::button(strings::format("mac.home.timeline.open_meeting", {kPersonalTitle}));
        const Match openCorrected = Match::button(strings::format("mac.home.timeline.open_meeting", {kCorrectedTitle}));
        auto openFromHome = [this, sectionRow](const Match& row) {
            return [this, home = sectionRow("mac.sidebar.section.home"), row] {
                home();
                scrollTo(row);
                pressShown(row);
            };
        };
        const Match notesSwitch = Match::named(text("mac.settings.summaries.create_toggle")).within(settingsPane());
        const Match followDone = Match::named(AppStrings::foldersFollowDone(kSharedTitle, kFilingFolder));
        return {
            // The main window's sections.
            {"home", sectionRow("mac.sidebar.section.home"), {openSeeded}},
            // The chat section: the Ask surface as a page with its introduction (the demo account
            // has meetings); its history with the stored chats of the development service; one of
            // them opened; back to the floating card over Home; and collapsed to its pill.
            {"chat", sectionRow("mac.chat.title"),
             {Match::named(text("chat.intro.meetings")), Match::button(text("chat.intro.recap")),
              Match::button(text("mac.chat.return_floating"))}},
            {"chat-history", press(Match::button(text("mac.chat.history"))),
             {Match::button(kSeededChat), Match::button(QStringLiteral("Roadmap review recap"))}},
            {"chat-conversation", press(Match::button(kSeededChat)),
             {withRole(ATSPI_ROLE_LABEL, kSeededChat), Match::button(text("mac.chat.copy_answer"))}},
            // Dictation into its composer: the microphone button listens, then stops.
            {"chat-dictation", press(Match::button(text("mac.ask.dictation.start"))),
             {withRole(ATSPI_ROLE_LABEL, text("mac.ask.dictation.listening")), Match::button(text("mac.ask.dictation.stop"))}},
            {"chat-dictation-stopped", press(Match::button(text("mac.ask.dictation.stop"))),
             {Match::button(text("mac.ask.dictation.start"))}},
            // A question asking for an e-mail: the answer brings the service's draft as a card.
            {"chat-draft-card",
             [this] {
                 if (const Element field = must(Match::field(text("mac.chat.message")))) {
                     EXPECT_TRUE(bus->type(field, QStringLiteral("Draft an email to the team about the roadmap")));
                     EXPECT_TRUE(bus->key(QStringLiteral("Return")));
                 }
             },
             {withRole(ATSPI_ROLE_LABEL, QStringLiteral("Draft an email to the team about the roadmap")),
              Match::button(text("mac.assist.draft.open_in"))}},
            {"chat-floating", press(Match::button(text("mac.chat.return_floating"))),
             {Match::button(text("mac.chat.expand")), Match::button(text("mac.shell.ask.collapse")), openSeeded}},
            {"chat-collapsed", press(Match::button(text("mac.shell.ask.collapse"))),
             {Match::button(text("mac.chat.placeholder")), openSeeded}},
            // The folders, the demo team folder, its two panels and one of its meetings (a
            // workspace meeting, whose page stands in until the workspace pages land).
            {"folders", sectionRow("mac.sidebar.section.folders"),
             {heading(text("mac.folders.page.title")), openTeamFolder}},
            {"folder-page", press(openTeamFolder),
             {heading(kTeamFolder), heading(text("mac.folders.detail.meetings")), openTeamMeeting}},
            {"folder-sharing", press(Match::button(text("mac.folders.detail.share"))),
             {heading(strings::format("mac.folders.detail.share_title", {kTeamFolder})), Match::named(text("mac.folders.people.owner"))}},
            {"folder-filing", then(press(Match::button(text("common.done"))), press(Match::button(text("mac.folders.detail.auto_add")))),
             {heading(text("mac.folders.detail.filing")), Match::button(text("mac.folders.detail.stop_following"))}},
            {"folder-picker", then(press(Match::button(text("common.done"))), press(Match::button(text("mac.folders.add_meetings")))),
             {heading(strings::format("mac.folders.picker.title", {kTeamFolder})), Match::button(text("common.cancel"))}},
            // A colleague's meeting of the workspace, opened from the folder: its notes, then its
            // transcript with the colleague's lines.
            {"folder-meeting", then(press(Match::button(text("common.cancel"))), press(openTeamMeeting)),
             {Match::named(QStringLiteral("Recorded by Sam Lee")), Match::named(text("mac.workspace.detail.summary")), transcript}},
            {"workspace-meeting-transcript", press(transcript),
             {Match::containing(QStringLiteral("Let's start with the budget for the next two quarters."))}},
            // The account switcher, and from it the settings.
            {"account-switcher", [this] { pressShown(accountCell()); }, {Match::button(text("mac.settings.accounts.add"))}},
            {"settings-account", press(Match::button(text("mac.settings.category.account"))),
             {settingsPane(), anchorHeading("mac.settings.account.profile")}},
            // Each settings category, then one of its settings through the settings search.
            {"settings-account-passkeys", search("passkey", "mac.settings.anchor.passkeys", "account"),
             {anchorShown("mac.settings.anchor.passkeys")}},
            {"settings-general", category("general"), {anchorHeading("mac.settings.anchor.appearance")}},
            {"settings-general-language", search("language", "mac.settings.anchor.language", "general"),
             {anchorShown("mac.settings.language.title")}},
            {"settings-meetings", category("meetings"), {anchorHeading("mac.settings.anchor.audio")}},
            {"settings-meetings-call-detection", search("detection", "mac.settings.anchor.call_detection", "meetings"),
             {anchorShown("mac.settings.anchor.call_detection")}},
            {"settings-notes", category("notes"), {anchorHeading("mac.settings.anchor.summaries"), switchedOn(notesSwitch, true)}},
            {"settings-notes-live-assist", search("assist", "mac.settings.anchor.live_assist", "notes"),
             {anchorShown("mac.settings.ask.title")}},
            {"settings-templates", category("templates"), {anchorHeading("mac.settings.category.templates")}},
            {"settings-templates-templates", search("template", "mac.settings.anchor.templates", "templates"),
             {anchorShown("mac.settings.category.templates")}},
            // The templates page's rows, a template's preview and, from it, the editor.
            {"templates-library", category("templates"),
             {inSettings(Match::button(kDemoTemplate)), inSettings(Match::field(text("mac.templates.search")))}},
            {"templates-preview", press(inSettings(Match::button(kDemoTemplate))),
             {Match::button(text("mac.templates.preview.close")), Match::named(text("mac.templates.editor.instructions"))}},
            {"templates-editor", press(Match::button(text("mac.templates.action.edit"))),
             {Match::field(text("mac.templates.editor.name")), Match::button(text("mac.templates.editor.save"))}},
            {"settings-connections", then(press(Match::button(text("common.cancel"))), category("connections")), {anchorHeading("mac.settings.category.connections")}},
            // The seeded chat connection's page, its settings tab, and back to the list.
            {"settings-connection-detail",
             press(Match::button(QStringLiteral("Team Chat")).within(withRole(ATSPI_ROLE_LIST, text("mac.settings.integrations.connected")))),
             {inSettings(withRole(ATSPI_ROLE_PAGE_TAB, text("mac.settings.integrations.general"))),
              inSettings(Match::named(AppStrings::settingsIntegrationsConnectedAs(QStringLiteral("dana@velto.test"))))}},
            {"settings-connection-settings", press(inSettings(withRole(ATSPI_ROLE_PAGE_TAB, QStringLiteral("Meeting recaps")))),
             {inSettings(Match::named(QStringLiteral("Post recaps automatically")))}},
            {"settings-connection-back", press(backButton().within(settingsPane())),
             {anchorHeading("mac.settings.category.connections")}},
            {"settings-connections-calendars", search("calendar", "mac.settings.anchor.calendars", "connections"),
             {anchorShown("mac.settings.category.connections")}},
            {"settings-privacy", category("privacy"), {anchorHeading("mac.settings.anchor.meeting_storage")}},
            {"settings-privacy-permissions", search("microphone", "mac.settings.anchor.permissions", "privacy"),
             {anchorShown("mac.settings.anchor.permissions")}},
            {"settings-workspace", category("workspace"), {anchorHeading("mac.settings.category.workspace")}},
            // The workspace page's sheets, and the ownership rows of the team the demo user owns,
            // each sheet closed by Escape on the way to the next.
            {"settings-workspace-rename", press(Match::button(text("mac.settings.workspace.rename"))),
             {Match::field(text("mac.settings.workspace.name")), Match::button(text("common.save"))}},
            {"settings-workspace-members", then(escape, search("invite", "mac.settings.workspace.members", "workspace")),
             {anchorShown("mac.settings.workspace.members")}},
            {"settings-workspace-invite", press(Match::button(text("mac.settings.workspace.invite"))),
             {Match::field(text("mac.settings.workspace.email")), Match::button(text("mac.settings.workspace.send_invite"))}},
            {"settings-ownership", then(escape, search("owner", "mac.settings.anchor.ownership", "workspace")),
             {Match::button(text("mac.settings.ownership.transfer_button")), Match::button(text("mac.settings.ownership.delete_button"))}},
            {"settings-ownership-picker", press(Match::button(text("mac.settings.ownership.transfer_button"))),
             {Match::named(text("mac.settings.ownership.picker_title")), Match::field(text("mac.settings.ownership.search"))}},
            {"settings-ownership-delete", then(escape, press(Match::button(text("mac.settings.ownership.delete_button")))),
             {Match::button(text("mac.settings.ownership.delete_confirm"))}},
            {"settings-help", then(escape, category("help")), {anchorHeading("mac.settings.anchor.about")}},
            {"settings-help-export", search("markdown", "mac.settings.anchor.export", "help"),
             {anchorShown("mac.settings.help.export")}},
            // The search sheet, from Home: a local meeting, a workspace meeting and a setting for one word.
            {"search", then(then(press(backButton()), sectionRow("mac.sidebar.section.home")), [this] { searchFor(kSearchQuery); }),
             {Match::containing(kSeededTitle).within(searchResults()), Match::containing(kWorkspaceHit).within(searchResults()),
              Match::button(strings::format("mac.settings.search.result_a11y", {text("mac.settings.anchor.workspace"),
                                                                                 text("mac.settings.category.workspace")}))}},
            // The seeded meeting's page, from Home: its summary, then its transcript.
            {"local-meeting-summary",
             then(then([this] { bus->key(QStringLiteral("Escape")); }, press(openSeeded)), press(summaryTab)),
             {backButton(), Match::containing(kSeededOverview)}},
            // Its generated note: the tags row, the summary that can be edited, the add form and the
            // review mark; an item added through the form, and the note marked reviewed.
            {"local-meeting-note", {},
             {Match::named(text("mac.tags.row.accessibility")), Match::button(text("mac.home.notes.edit_summary")),
              Match::button(text("mac.home.notes.mark_reviewed")),
              Match::button(text("mac.home.notes.add.composer_title"))}},
            {"local-meeting-add-item",
             then(press(Match::button(text("mac.home.notes.add.composer_title"))),
                  [this] { scrollNote(Match::named(text("mac.home.notes.summary"))); }),
             {Match::field(text("mac.home.notes.add.composer_placeholder")), Match::button(text("mac.home.notes.add.note"))}},
            {"local-meeting-reviewed",
             then([this] {
                      if (const Element field = must(Match::field(text("mac.home.notes.add.composer_placeholder"))))
                          EXPECT_TRUE(bus->type(field, QStringLiteral("Ask finance about travel")));
                      pressShown(Match::button(text("mac.home.notes.add.note")));
                      scrollNote(Match::containing(QStringLiteral("Launch in March")));
                  },
                  press(Match::button(text("mac.home.notes.mark_reviewed")))),
             {Match::containing(QStringLiteral("Ask finance about travel")), Match::containing(text("mac.home.notes.added_notes")),
              Match::containing(strings::format("mac.home.notes.reviewed_on", {QString()}).trimmed())}},
            {"local-meeting-transcript", press(transcript), {Match::containing(kSeededLine)}},
            // A meeting with only the user's own notes: their cards and the notebook beside the
            // offer to write the note, then the notes among the transcript's lines.
            {"notes-write-prompt", openFromHome(openPersonal),
             {heading(text("mac.home.notes.prompt.title")), Match::button(text("mac.home.notes.prompt.generate")),
              Match::button(AppStrings::notesPersonalOpenA11y(QStringLiteral("0:04"))), Match::containing(kPersonalNote),
              heading(text("mac.meeting.live.notes_title")), Match::containing(kPersonalNotebook)}},
            {"notes-transcript-note", press(transcript),
             {Match::named(AppStrings::notesPersonalLabelAt(QStringLiteral("1:05")) + QStringLiteral(": Ask about the icon set"))}},
            // A note written before its transcript was corrected offers a rewrite.
            {"notes-outdated", openFromHome(openCorrected),
             {Match::named(text("mac.home.notes.outdated.message")), Match::button(text("mac.home.notes.outdated.rewrite"))}},
            // Notes after each meeting turned off in the settings: the meeting without a note then
            // says so, its Open Settings leads to the switch, which turns them on again.
            {"settings-notes-off",
             then(then([this] { pressShown(accountCell()); }, press(Match::button(text("mac.settings.category.account")))),
                  then(category("notes"), press(notesSwitch))),
             {inSettings(Match::named(text("mac.settings.summaries.what_is_sent"))), switchedOn(notesSwitch, false)}},
            {"notes-off-prompt", then(press(backButton()), openFromHome(openPersonal)),
             {heading(text("mac.settings.summaries.off")), Match::named(text("mac.settings.summaries.ask_local")),
              Match::button(text("common.open_settings"))}},
            // (Scrolled to first: the Ask pill rests over the foot of the page, under the cards.)
            {"notes-open-settings",
             then([this] { scrollTo(Match::button(text("common.open_settings"))); }, press(Match::button(text("common.open_settings")))),
             {anchorShown("mac.settings.anchor.summaries"), switchedOn(notesSwitch, false)}},
            {"notes-on-again", then(then(press(notesSwitch), press(backButton())), openFromHome(openPersonal)),
             {Match::button(text("mac.home.notes.prompt.generate")), Match::containing(kPersonalNote)}},
            // A meeting of the workspace, recorded by a colleague, opened from Home: its page.
            // (Scrolled to first: the Ask pill rests over the foot of the page.)
            {"workspace-meeting",
             then(then(sectionRow("mac.sidebar.section.home"), [this, openColleagues] { scrollTo(openColleagues); }),
                  press(openColleagues)),
              {Match::named(QStringLiteral("Recorded by Sam Lee")), Match::named(text("mac.workspace.detail.summary")), transcript}},
            // The demo meeting whose notes the development service starts writing as it opens: the
            // writing line above the streamed preview.
            {"workspace-meeting-writing",
             [this, openWriting] {
                 section("mac.sidebar.section.home");
                 scrollTo(openWriting);
                 pressShown(openWriting);
             },
             {Match::named(text("mac.home.detail.finishing.writing_summary")), Match::containing(QStringLiteral("onboarding flow"))}},
            // The demo user's own meeting of the workspace: its title row's share and more menus,
            // their rows chosen by name: a copy row of the share menu copies a link; the more
            // menu's delete opens the confirmation (cancelled), then "Folders…" the filing sheet,
            // where filing into Clients asks whether it follows the meeting's series.
            {"workspace-meeting-actions",
             [this, openContoso] {
                 section("mac.sidebar.section.home");
                 scrollTo(openContoso);
                 pressShown(openContoso);
             },
             {Match::button(text("mac.share.menu")), moreMenu, Match::named(kWorkspaceHit)}},
            {"workspace-meeting-link-copied",
             [this, linksSheet] {
                 // The first of its copy rows (the notes' link where it has notes).
                 Match copyRow = menuItem(QString());
                 const QStringList copies{text("mac.share.link.copy_notes"), text("mac.share.link.copy_transcript"),
                                          text("mac.share.link.copy_both")};
                 copyRow.where = [copies](const Seen& seen) { return copies.contains(seen.name); };
                 copyRow.what = QStringLiteral("a copy row of the share menu");
                 openFromMenu(Match::button(text("mac.share.menu")), copyRow, Match::button(text("mac.share.links.copied")));
             },
             {Match::button(text("mac.share.links.copied"))}},
            {"workspace-meeting-delete-dialog",
             [this, moreMenu, deleteDialog, filingSheet] {
                 openFromMenu(moreMenu, menuItem(text("mac.workspace.detail.actions.delete")), deleteDialog);
             },
             {deleteDialog, Match::button(text("mac.workspace.detail.actions.delete_confirm")), Match::button(text("common.cancel"))}},
            {"workspace-meeting-filing",
             then(press(Match::button(text("common.cancel"))),
                  [this, moreMenu, filingSheet] { openFromMenu(moreMenu, menuItem(text("mac.workspace.detail.actions.folders")), filingSheet); }),
             {filingSheet, withRole(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Clients \u203A Contoso")),
              withRole(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Leadership")), buttonStarting(QStringLiteral("Join "))}},
            {"workspace-meeting-follow", press(withRole(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Clients"))),
             {heading(text("mac.folders.follow.title")), Match::button(text("mac.folders.follow.yes")),
              Match::button(text("mac.folders.follow.no"))}},
            {"workspace-meeting-filed", then(press(Match::button(text("mac.folders.follow.no"))), press(Match::button(text("common.done")))),
             {Match::button(text("mac.share.menu")), moreMenu}},
            // A meeting the service holds: its share control is the link dropdown, whose rows open
            // the share-links and recap sheets.
            {"shared-meeting", then(then(sectionRow("mac.sidebar.section.home"), [this, openShared] { scrollTo(openShared); }), press(openShared)),
             {backButton(), Match::containing(kSharedOverview), Match::button(text("mac.share.menu"))}},
            // Its own notes under the note: one the service refused, and the notebook that could not
            // be synced (the service's copy changed since).
            {"shared-meeting-own-notes", [this] { scrollNote(Match::containing(kSharedOverview)); },
             {Match::containing(kRefusedNote), Match::named(text("mac.screenshots.upload.refused")),
              Match::containing(strings::format("mac.meeting.notebook.sync_failed", {QString()}).trimmed())}},
            // Its filing menu files it in another folder, which is asked to follow its series: the
            // line that says so, and its Undo; then the meeting is taken out of the folder again.
            {"meeting-filing-menu", [this] { openFilingMenu(); }, {Match::button(text("mac.home.detail.actions.more_help"))}},
            {"meeting-filing-follow", [this] { chooseInFilingMenu(kFilingFolder); },
             {Match::named(text("mac.folders.follow.title")), Match::named(AppStrings::foldersFollowBody(kSharedTitle, kFilingFolder)),
              Match::button(text("mac.folders.follow.yes"))}},
            {"follow-done-line", press(Match::button(text("mac.folders.follow.yes"))),
             {followDone, Match::button(text("common.undo"))}},
            {"follow-undone",
             [this, followDone] {
                 const Element undo = must(Match::button(text("common.undo")));
                 // Against the broken service the filing may have failed: nothing to take back.
                 if (!undo) return;
                 EXPECT_TRUE(bus->press(undo));
                 EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(followDone); }, 5000)) << "the follow line stayed";
                 openFilingMenu();
                 chooseInFilingMenu(kFilingFolder);
                 // Against the broken service the first filing may have failed and been taken
                 // back: the folder chosen again files the meeting anew and asks again whether to
                 // follow its series. Not now, as a person who only meant to take it out would say.
                 if (kBrokenService)
                     if (const Element notNow = bus->waitFor(Match::button(text("mac.folders.follow.no")), 3000)) {
                         step(QStringLiteral("the meeting was filed anew (its first filing failed): not following"));
                         EXPECT_TRUE(bus->press(notNow));
                     }
             },
             {Match::containing(kSharedOverview), Match::button(text("mac.home.detail.actions.more_help"))}},
            // Its share links (the seed's two active ones), then its recap sent to the demo chat
            // connection's saved channel: the sheet, then the sent line.
            {"share-links", [this, linksSheet] { openFromLinkDropdown(menuItemStarting(text("mac.share.link.manage")), linksSheet); },
             {linksSheet, Match::button(text("common.done"))}},
            {"send-recap", then([this, linksSheet] {
                                    // The share-links sheet (none when a failed call kept its row away).
                                    if (bus->find(linksSheet)) bus->key(QStringLiteral("Escape"));
                                },
                                [this, recapSheet] { openFromLinkDropdown(menuItem(text("mac.share.send_recap")), recapSheet); }),
             {heading(text("mac.integrations.send.title.recap")), Match::button(text("mac.integrations.send.send"))}},
            {"sent-recap", press(Match::button(text("mac.integrations.send.send"))),
             {Match::containing(AppStrings::integrationsSendSentTo(QStringLiteral("#general"))), Match::button(text("common.done"))}},
            // A meeting recorded here: the live page while it records (started from the sidebar,
            // it opens on its transcript), then its own page.
            {"live-meeting",
             then(then([this] {
                           // The recap's sheet; against the broken service its send may have failed,
                           // leaving the sheet without its Done: Escape closes it.
                           if (const Element done = bus->waitFor(Match::button(text("common.done")), 8000)) bus->press(done);
                           else bus->key(QStringLiteral("Escape"));
                       },
                       press(Match::button(text("mac.home.capture.start_meeting")))),
                  [this] { sayIntoTheMicrophone(); }),
             {Match::button(text("mac.meeting.live.end")).within(livePage()), selected(transcriptTab())}},
            // Its Ask pane while it records (a meeting the service knows): Summarize and the
            // composer, then the summary the development service answers, with its copy button.
            {"live-ask-pane", {},
             {Match::button(text("mac.meeting.live.summarize")).within(livePage()),
              Match::field(text("mac.chat.message")).within(livePage())}},
            {"live-ask-summarized", press(Match::button(text("mac.meeting.live.summarize")).within(livePage())),
             {Match::containing(text("mac.meeting.live.summarize")).within(livePage()),
              Match::button(text("mac.chat.copy_answer")).within(livePage())}},
            {"recorded-meeting", press(Match::button(text("mac.meeting.live.end")).within(livePage())), {backButton(), transcript}},
            // A voice note from the sidebar: its card, ended from the card.
            {"voice-note", press(Match::button(text("mac.home.capture.voice_note"))),
             {voiceNoteCard(), Match::button(text("mac.voice_modal.discard")).within(voiceNoteCard())}},
            {"voice-note-ended", [this] { endVoiceNote(); }, {Match::button(text("mac.home.capture.voice_note"))}},
            // Home once more: the page shows again after others.
            {"home-again", sectionRow("mac.sidebar.section.home"), {openSeeded}},
            // The options of the agenda's weekly standup, which the team folder follows: its folder
            // with what last time left open, and the line saying this meeting will be filed there;
            // then the team folder's recap channel in its filing panel.
            {"agenda-series-row",
             press(Match::button(strings::format("mac.home.agenda.event_options", {QStringLiteral("Weekly standup")}))),
             {Match::button(strings::format("mac.folders.upcoming.show_open", {kTeamFolder})),
              Match::button(text("mac.folders.start.skip"))}},
            {"folder-recap-channel",
             then(then(escape, sectionRow("mac.sidebar.section.folders")),
                  then(press(openTeamFolder), press(Match::button(text("mac.folders.detail.auto_add"))))),
             {heading(text("mac.folders.recap.title")), Match::containing(QStringLiteral("#product")),
              Match::button(text("mac.folders.recap.change"))}},
            // The live panel's Ask section while a meeting records with Velto: the folder's filing
            // panel closes, the meeting starts from the sidebar (its live page keeps the floating
            // panel out), the panel's hot key brings the panel back, and its capsule opens the Ask
            // surface.
            {"live-panel-ask",
             then(then(then(then(press(Match::button(text("common.done"))),
                                 [this] {
                                     bus->waitUntil([this] { return !bus->find(heading(text("mac.folders.recap.title"))); },
                                                    5000);
                                 }),
                            press(Match::button(text("mac.home.capture.start_meeting")))),
                       [this] {
                           must(Match::button(text("mac.meeting.live.end")).within(livePage()), 15000);
                           // The hot key once more when a busy machine let the first press pass
                           // before the panel could take it.
                           const Match capsuleAsk = Match::button(text("mac.panel.capsule.ask"));
                           for (int attempt = 0; attempt < 3 && !bus->find(capsuleAsk); ++attempt) {
                               EXPECT_TRUE(bus->chord(QStringLiteral("Super"), QStringLiteral("\\")));
                               bus->waitUntil([&] { return bool(bus->find(capsuleAsk)); }, 5000);
                           }
                       }),
                  press(Match::button(text("mac.panel.capsule.ask")))),
             {Match::named(text("mac.chat.message")), Match::button(text("mac.panel.ask.answer_last_question")),
              Match::button(text("mac.panel.ask.catch_up"))}},
            // A quick action asks the development service about the meeting: the question shows in
            // the meeting's conversation above the actions.
            {"live-panel-ask-answer", press(Match::button(text("mac.panel.ask.answer_last_question"))),
             {withRole(ATSPI_ROLE_LABEL, text("mac.panel.ask.answer_last_question")), Match::named(text("mac.chat.message"))}},
            // A question typed into the section's composer goes, once that answer is in, with an
            // image of the screen under the pointer: the question and the image's file show in
            // the meeting's conversation.
            {"live-panel-ask-typed",
             [this, panelAsk, typedQuestion] {
                 must(Match::button(text("mac.chat.copy_answer")).within(panelAsk), 20000);
                 if (const Element field = must(Match::field(text("mac.chat.message")).within(panelAsk))) {
                     EXPECT_TRUE(bus->type(field, typedQuestion));
                     EXPECT_TRUE(bus->key(QStringLiteral("Return")));
                 }
                 // The composer's files are cleared as the question goes: the image's name that
                 // stays is the sent turn's.
                 bus->waitUntil([] { return false; }, 2000);
             },
             {Match::containing(typedQuestion).within(panelAsk), Match::containing(text("ask.attach.screen")).within(panelAsk)}},
            // The quick-answer hot key, with the panel on its live transcript: the panel opens
            // its Ask section, which asks to answer the last question once more.
            {"live-panel-ask-hot-key",
             [this, panelAsk] {
                 const Match asked = withRole(ATSPI_ROLE_LABEL, text("mac.panel.ask.answer_last_question")).within(panelAsk);
                 const size_t before = bus->findAll(asked).size();
                 pressShown(Match::button(text("mac.panel.capsule.open_transcript_a11y")));
                 EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(panelAsk); }, 5000)) << "the Ask section stayed";
                 EXPECT_TRUE(bus->chord(QStringLiteral("Control+Shift+Super"), QStringLiteral("a")));
                 const bool askedAgain = bus->waitUntil([&] { return bus->findAll(asked).size() == before + 1; }, 15000);
                 // Against the broken service the question may fail before it shows.
                 if (!askedAgain && kBrokenService) return;
                 EXPECT_TRUE(askedAgain) << "asked " << bus->findAll(asked).size() << " times, " << before
                                         << " before the hot key";
             },
             {withRole(ATSPI_ROLE_LABEL, text("mac.panel.ask.answer_last_question")).within(panelAsk),
              Match::named(text("mac.chat.message")).within(panelAsk)}},
            // The hot key puts the panel away again, and the meeting ends from its live page.
            {"live-panel-ask-ended",
             then([this] {
                      EXPECT_TRUE(bus->chord(QStringLiteral("Super"), QStringLiteral("\\")));
                      bus->waitUntil([] { return false; }, 500);
                  },
                  press(Match::button(text("mac.meeting.live.end")).within(livePage()))),
             {backButton(), transcript}},
        };
    }
};

TEST_F(Tour, EveryPageAPersonCanReachShowsItsOwnContentWithoutWarnings) {
    seedLocalMeeting();
    ASSERT_NO_FATAL_FAILURE();
    // Against the broken service the meetings of the walk keep their audio too (the switch of the
    // meetings settings), so that what they stored can be played back once the faults end.
    if (kBrokenService) {
        ASSERT_TRUE(QDir().mkpath(homePath() + QStringLiteral("/.config/Velto")));
        Preferences(homePath() + QStringLiteral("/.config/Velto/preferences.json")).setValue("recording.audioInEveryMeeting", true);
    }
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();
    ASSERT_TRUE(signIn()) << "could not sign in";

    // The screens shown once after sign-in are stops of their own, each passed by its Continue:
    // the permission review (shown only while a permission the recorder needs is missing) and
    // the speech model's readiness.
    const Match permissionReview = heading(text("mac.permissions.title"));
    const Match speechModel = Match::containing(text("mac.readiness.title"));
    const Match startMeeting = Match::button(text("mac.home.capture.start_meeting"));
    for (int screens = 0; screens < 4; ++screens) {
        const auto [which, found] = bus->waitForAny({startMeeting, permissionReview, speechModel}, 60000);
        ASSERT_GE(which, 0) << "neither the home page nor a screen after sign-in showed";
        if (which == 0) break;
        visit({which == 1 ? "permission-review" : "speech-model", {}, {which == 1 ? permissionReview : speechModel}});
        const Element next = bus->waitFor(Match::button(text("common.continue")), 10000);
        ASSERT_TRUE(next) << "the screen has no Continue";
        bus->waitUntil([&] { return next.isEnabled(); }, 20000);
        bus->press(next);
        bus->waitUntil([&] { return !next.isShowing(); }, 10000);
    }
    ASSERT_TRUE(bus->waitFor(startMeeting, 30000)) << "the home page did not show after sign-in";

    // The chrome: what the main window shows around its page.
    chrome = shownNames(true);
    step(QStringLiteral("chrome: %1").arg(QStringList(chrome.begin(), chrome.end()).join(QStringLiteral(", "))));

    for (const Stop& stop : tour()) {
        visit(stop);
        // A Velto that ended answers nothing more: the stop it ended in says how, and the walk
        // ends there.
        const QString ended = veltoEnding();
        if (ended.isEmpty()) continue;
        ADD_FAILURE() << "Velto ended during stop " << stopNumber << " (" << stop.name.toStdString() << "): " << ended.toStdString();
        break;
    }
    // Against the broken service: the meetings recorded meanwhile, once the service mends.
    if (kBrokenService && velto && velto->running()) checkRecordingsAfterTheFaults();
    EXPECT_TRUE(failedStops.isEmpty()) << "stops that failed: " << failedStops.join(", ").toStdString();
    EXPECT_TRUE(velto && velto->running()) << "Velto did not last the walk";
    // Lines of the list that no stop met: a stand-in that went, or a page the tour does not visit.
    for (const QString& line : allowed)
        if (!metStandIns.contains(line)) step(QStringLiteral("the allow-list's \"%1\" was not met").arg(line));
}


// ---- The keyboard-only pass

// What a person who uses only the keyboard does with a stored meeting, every key sent through the
// accessibility bus after sign-in, the focus checked after each: the search sheet opens the
// meeting, Tab reaches its share menu (opened, walked, closed with Escape) and its more menu, whose
// filing menu files it in a folder. Run by its own test entry (the tour's run leaves it out).
class KeyboardPass : public Tour {
protected:
    // Where the focus went on the last walk: one line per key.
    QStringList trail;

    // The focused element as one line: its role and name.
    static QString focusLine(const Element& element) {
        return element ? element.roleName() + QStringLiteral(" \"") + element.name() + QLatin1Char('"') : QStringLiteral("nothing");
    }
    QString trailText() const { return QStringLiteral("\n  focus went: ") + trail.join(QStringLiteral("\n              ")); }
    // Whether the focused element is the match's (its container too, where it has one).
    bool focusIs(const Element& now, const Match& match) const {
        if (!now) return false;
        if (match.inside) return bus->find(focused(match)) == now;
        return match.matches(now);
    }
    // The element of the match, when it holds the focus.
    bool hasFocus(const Match& match) const { return focusIs(bus->focus(), match); }
    // Sends a key and waits until the focus moves off the element that held it (at most 4 s: a
    // slow machine may take that long under load); the focused element then.
    Element settle(const std::function<void()>& send) {
        const Element before = bus->focus();
        send();
        Element now;
        bus->waitUntil([&] { return (now = bus->focus()) && !(now == before); }, 4000, 50);
        if (!now) now = bus->focus();
        trail << focusLine(now);
        return now;
    }
    // Presses Tab (Shift+Tab backwards) until the match holds the focus, at most `presses` times.
    bool tabTo(const Match& match, int presses = 80, bool backwards = false) {
        trail.clear();
        Element now = bus->focus();
        trail << focusLine(now);
        for (int i = 0; i < presses; ++i) {
            if (focusIs(now, match)) return true;
            now = settle([&] {
                if (backwards) bus->chord(QStringLiteral("Shift"), QStringLiteral("Tab"));
                else bus->key(QStringLiteral("Tab"));
            });
        }
        return focusIs(now, match);
    }
    // A key, then the wait until the match holds the focus.
    bool keyTo(const QString& key, const Match& match, int timeoutMs = 3000) {
        bus->key(key);
        return bool(bus->waitFor(focused(match), timeoutMs));
    }
    // Down through an open menu until the row holds the focus.
    bool downTo(const Match& row, int presses = 20) {
        trail.clear();
        for (int i = 0; i < presses; ++i) {
            if (bus->waitFor(focused(row), i == 0 ? 1500 : 300)) return true;
            trail << focusLine(settle([&] { bus->key(QStringLiteral("Down")); }));
        }
        return hasFocus(row);
    }
    // Types the text into the focused field, key by key; true once the field reads it.
    bool typeInto(const Match& field, const QString& typed) {
        const Element element = bus->waitFor(focused(field), 3000);
        if (!element) return false;
        bus->keys(typed);
        return bus->waitUntil([&] { return element.role() == ATSPI_ROLE_PASSWORD_TEXT ? element.text().size() == typed.size()
                                                                                      : element.text() == typed; },
                              5000);
    }
    // One step of the pass, said in the output with where the focus is.
    void passed(const QString& what) { step(QStringLiteral("keyboard: %1 (focus: %2)").arg(what, focusLine(bus->focus()))); }
    // Walks the page's Tab order once round from where the focus is: every stop, until the focus
    // comes back to the first or `limit` presses. Returns the stops as lines.
    QStringList tabRound(int limit = 120) {
        QStringList stops;
        const Element first = bus->focus();
        stops << focusLine(first);
        for (int i = 0; i < limit; ++i) {
            Element now = settle([&] { bus->key(QStringLiteral("Tab")); });
            // A control that moves or fades in as it takes the focus (a list scrolled to it) may
            // read as out of sight for a moment: read once more after it has settled.
            if (focusLine(now).endsWith(QStringLiteral("\"\""))) {
                bus->waitUntil([] { return false; }, 600);
                now = bus->focus();
            }
            if (now == first) return stops;
            stops << focusLine(now);
        }
        stops << QStringLiteral("(no way round in %1 presses)").arg(limit);
        return stops;
    }
};

// The whole road of a person who uses only the keyboard, every key sent through the accessibility
// bus and the focus (its role and name) checked at each step: sign in with the e-mailed code, pass
// the screens shown once, start a meeting and end it, open its notes, export it as Markdown, file
// it in a folder, ask a question in Chat and open a citation's meeting, and change a setting.
TEST_F(KeyboardPass, DISABLED_TheWholeRoadWithTheKeyboardOnly) {
    seedLocalMeeting();
    ASSERT_NO_FATAL_FAILURE();
    const QString documents = homePath() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();

    // ---- Sign in: the sign-in form, the e-mail, the code sent and typed.
    const Match switchToSignIn = Match::button(text("mac.auth.form.switch_to_sign_in"));
    ASSERT_TRUE(bus->waitFor(switchToSignIn, 60000)) << "the sign-in window did not show";
    ASSERT_TRUE(tabTo(switchToSignIn, 30)) << "Tab never reached the sign-in switch" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match email = Match::field(text("mac.auth.form.email"));
    ASSERT_TRUE(bus->waitFor(email, 10000)) << "the sign-in form did not show";
    ASSERT_TRUE(tabTo(email, 30)) << "Tab never reached the e-mail field" << trailText().toStdString();
    ASSERT_TRUE(typeInto(email, velto::test::e2e::kDemoEmail)) << "the e-mail field did not take the typed address";
    const Match next = Match::button(text("common.continue"));
    ASSERT_TRUE(tabTo(next, 30)) << "Tab never reached Continue" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match codeInstead = Match::button(text("mac.auth.form.email_code"));
    ASSERT_TRUE(bus->waitFor(codeInstead, 20000)) << "no way to sign in with a code showed";
    ASSERT_TRUE(tabTo(codeInstead, 30)) << "Tab never reached the code sign-in" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match send = Match::button(text("mac.auth.email_code.send"));
    ASSERT_TRUE(bus->waitFor(send, 10000)) << "the code's send button did not show";
    ASSERT_TRUE(tabTo(send, 30)) << "Tab never reached the code's send button" << trailText().toStdString();
    const qsizetype beforeSend = logText().size();
    bus->key(QStringLiteral("space"));
    const auto code = velto->waitForLine(
        QRegularExpression(QStringLiteral("code for %1: (\\d{6})").arg(QRegularExpression::escape(velto::test::e2e::kDemoEmail))),
        20000, beforeSend);
    ASSERT_TRUE(code) << "no code was sent";
    const Match codeField = Match::field(text("mac.auth.email_code.code_label"));
    ASSERT_TRUE(bus->waitFor(codeField, 10000)) << "the code field did not show";
    ASSERT_TRUE(tabTo(codeField, 30)) << "Tab never reached the code field" << trailText().toStdString();
    // Six digits sign in by themselves.
    bus->keys(*code);
    passed(QStringLiteral("signed in"));

    // ---- The screens shown once after sign-in, each passed by its Continue.
    const Match startMeeting = Match::button(text("mac.home.capture.start_meeting"));
    for (int screens = 0; screens < 4; ++screens) {
        auto found = bus->waitForAny({startMeeting, next}, 90000);
        ASSERT_GE(found.first, 0) << "neither the home page nor a screen after sign-in showed";
        if (found.first == 0) break;
        const Element button = found.second;
        bus->waitUntil([&] { return button.isEnabled(); }, 20000);
        ASSERT_TRUE(tabTo(next, 40)) << "Tab never reached the screen's Continue" << trailText().toStdString();
        bus->key(QStringLiteral("space"));
        bus->waitUntil([&] { return !button.isShowing(); }, 10000);
        passed(QStringLiteral("a screen after sign-in passed"));
    }
    ASSERT_TRUE(bus->waitFor(startMeeting, 30000)) << "the home page did not show after sign-in";
    saveStop(QStringLiteral("keyboard-home"), false);

    // ---- A meeting started from the sidebar and ended from its live page.
    ASSERT_TRUE(tabTo(startMeeting)) << "Tab never reached Start meeting" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match end = Match::button(text("mac.meeting.live.end")).within(livePage());
    ASSERT_TRUE(bus->waitFor(end, 40000)) << "the meeting did not start";
    // A sentence into the microphone, so that the meeting has a transcript to write notes of.
    QProcess microphone;
    if (canSpeak()) {
        const QString file = homePath() + QStringLiteral("/said.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", file, kSaidDuringTheFaults});
        microphone.start(QStringLiteral("paplay"), {QStringLiteral("--device=micfeed"), file});
    }
    passed(QStringLiteral("recording"));
    bus->waitUntil([] { return false; }, 2000);
    ASSERT_TRUE(tabTo(end)) << "Tab never reached End on the live page" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    ASSERT_TRUE(bus->waitFor(backButton(), 30000)) << "the ended meeting's page did not show";
    passed(QStringLiteral("the meeting ended"));
    saveStop(QStringLiteral("keyboard-recorded"), false);

    // ---- Its notes: the summary tab chosen by Space.
    const Match summaryTab = withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.summary"));
    ASSERT_TRUE(bus->waitFor(summaryTab, 10000)) << "the meeting's page has no summary tab";
    ASSERT_TRUE(tabTo(summaryTab)) << "Tab never reached the summary tab" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    EXPECT_TRUE(bus->waitFor(selected(summaryTab), 5000)) << "Space did not choose the summary tab";
    EXPECT_TRUE(hasFocus(summaryTab)) << "the summary tab lost the focus: " << focusLine(bus->focus()).toStdString();
    passed(QStringLiteral("its notes"));
    saveStop(QStringLiteral("keyboard-notes"), false);

    // ---- Exported as Markdown: More, Export, Markdown…, and Return in the save dialog.
    const Match more = Match::button(text("mac.home.detail.actions.more_help"));
    const Match moreMenu = menu(text("mac.home.detail.actions.more_help"));
    ASSERT_TRUE(tabTo(more)) << "Tab never reached the more menu" << trailText().toStdString();
    bus->key(QStringLiteral("Return"));
    ASSERT_TRUE(bus->waitFor(moreMenu, 3000)) << "Return did not open the more menu";
    // Its trigger says that it is expanded while the menu shows, collapsed once it has closed.
    const auto expanded = [&](const Match& trigger, bool open) {
        const Element element = bus->find(trigger);
        return element && element.hasState(ATSPI_STATE_EXPANDABLE) && element.hasState(ATSPI_STATE_EXPANDED) == open &&
               element.hasState(ATSPI_STATE_COLLAPSED) == !open;
    };
    EXPECT_TRUE(expanded(more, true)) << "the more menu's trigger is not expanded while its menu shows";
    ASSERT_TRUE(downTo(menuItem(text("mac.share.export.menu")))) << "Down never reached Export" << trailText().toStdString();
    const Match markdown = menuItem(strings::appText("mac.export.format.markdown"));
    EXPECT_TRUE(keyTo(QStringLiteral("Right"), markdown)) << "Right did not open the export menu on Markdown";
    ASSERT_TRUE(downTo(markdown)) << "Down never reached Markdown" << trailText().toStdString();
    const QStringList before = QDir(documents).entryList(QDir::Files);
    bus->key(QStringLiteral("Return"));
    Match save = Match::button(QStringLiteral("Save"));
    ASSERT_TRUE(bus->waitFor(save, 10000)) << "no save dialog opened";
    passed(QStringLiteral("the save dialog"));
    saveStop(QStringLiteral("keyboard-save-dialog"), false);
    // (Qt's own dialog opens with the focus on none of its controls: Tab reaches its Save.)
    ASSERT_TRUE(tabTo(save, 20)) << "Tab never reached the save dialog's Save" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    QString exported;
    EXPECT_TRUE(bus->waitUntil(
        [&] {
            for (const QString& name : QDir(documents).entryList({QStringLiteral("*.md")}, QDir::Files))
                if (!before.contains(name)) exported = name;
            return !exported.isEmpty();
        },
        10000))
        << "Save in the save dialog wrote no Markdown file";
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(save); }, 5000)) << "the save dialog stayed";
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(moreMenu); }, 3000)) << "the more menu stayed open after the export";
    EXPECT_TRUE(bus->waitUntil([&] { return expanded(more, false); }, 3000)) << "the more menu's trigger is not collapsed once closed";
    passed(QStringLiteral("exported as ") + exported);

    // ---- Filed in a folder: the more menu's filing row, Right, the folder, Return.
    ASSERT_TRUE(tabTo(more)) << "Tab never reached the more menu again" << trailText().toStdString();
    bus->key(QStringLiteral("Return"));
    ASSERT_TRUE(bus->waitFor(moreMenu, 3000)) << "Return did not open the more menu";
    Match filingRow = menuItem(QString()).within(moreMenu);
    const QString help = text("mac.folders.filing.help");
    filingRow.where = [help](const Seen& seen) { return seen.element.description() == help; };
    filingRow.what = QStringLiteral("the more menu's filing row");
    ASSERT_TRUE(downTo(filingRow)) << "Down never reached the filing row" << trailText().toStdString();
    EXPECT_TRUE(keyTo(QStringLiteral("Right"), menuItem(kFilingFolder))) << "Right did not open the filing menu on its first folder";
    ASSERT_TRUE(downTo(menuItem(kFilingFolder))) << trailText().toStdString();
    bus->key(QStringLiteral("Return"));
    // The filing panel closes, the more menu stays (its filing row now named by the folder).
    EXPECT_TRUE(bus->waitUntil([&] { return bus->findAll(menu(QString())).size() < 2; }, 3000)) << "the filing menu stayed open";
    if (bus->find(moreMenu)) {
        bus->key(QStringLiteral("Escape"));
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(moreMenu); }, 3000)) << "Escape left the more menu open";
    }
    const Match followQuestion = withRole(ATSPI_ROLE_DIALOG, text("mac.folders.follow.title"));
    const Match followNo = Match::button(text("mac.folders.follow.no"));
    if (bus->waitFor(followNo, 2000)) {
        EXPECT_TRUE(tabTo(followNo, 20)) << "Tab never reached the follow question's No" << trailText().toStdString();
        bus->key(QStringLiteral("space"));
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(followNo); }, 5000)) << "the follow question stayed";
    } else {
        EXPECT_TRUE(bus->waitFor(focused(more), 3000)) << "the more menu's trigger did not take the focus back: "
                                                       << focusLine(bus->focus()).toStdString();
    }
    passed(QStringLiteral("filed in ") + kFilingFolder);
    saveStop(QStringLiteral("keyboard-filed"), false);

    // ---- A question in Chat; its citation's card, and the cited meeting opened from it.
    const Match chat = Match::button(text("mac.chat.title"));
    ASSERT_TRUE(tabTo(chat, 120)) << "Tab never reached Chat in the sidebar" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match message = Match::field(text("mac.chat.message"));
    ASSERT_TRUE(bus->waitFor(Match::named(text("chat.intro.meetings")), 10000)) << "the chat page did not show";
    ASSERT_TRUE(tabTo(message, 60)) << "Tab never reached the message field" << trailText().toStdString();
    ASSERT_TRUE(typeInto(message, QStringLiteral("Why does the release slip?"))) << "the message field did not take the question";
    bus->key(QStringLiteral("Return"));
    Match citation = Match::withRole(ATSPI_ROLE_LINK);
    citation.where = [](const Seen& seen) { return !seen.name.isEmpty() && seen.name.at(0).isDigit(); };
    citation.what = QStringLiteral("a citation's link");
    ASSERT_TRUE(bus->waitFor(citation, 30000)) << "no answer with a citation";
    passed(QStringLiteral("answered"));
    ASSERT_TRUE(tabTo(citation, 60, true)) << "Shift+Tab never reached a citation" << trailText().toStdString();
    bus->key(QStringLiteral("Return"));
    Match openButton = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    openButton.where = [](const Seen& seen) {
        return seen.name == text("mac.chat.open_transcript") || seen.name == text("mac.chat.open_meeting");
    };
    openButton.what = QStringLiteral("the card's open button");
    ASSERT_TRUE(bus->waitFor(openButton, 10000)) << "Return on the citation showed no card";
    passed(QStringLiteral("the citation's card"));
    saveStop(QStringLiteral("keyboard-citation"), false);
    ASSERT_TRUE(tabTo(openButton, 20)) << "Tab never reached the card's open button" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    EXPECT_TRUE(bus->waitFor(backButton(), 10000)) << "the card's open button opened no meeting";
    EXPECT_TRUE(bus->waitFor(Match::named(kSharedTitle), 10000)) << "the opened page is not the cited meeting's";
    passed(QStringLiteral("the cited meeting"));

    // ---- A setting changed: the account cell, the settings, the notes category, its switch.
    ASSERT_TRUE(tabTo(accountCell(), 120)) << "Tab never reached the account cell" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match accountSettings = Match::button(text("mac.settings.category.account"));
    ASSERT_TRUE(bus->waitFor(accountSettings, 5000)) << "the account switcher did not open";
    passed(QStringLiteral("the account switcher"));
    // Escape closes it and gives the focus back to the account cell; Space opens it again.
    bus->key(QStringLiteral("Escape"));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(accountSettings); }, 3000)) << "Escape left the account switcher open";
    EXPECT_TRUE(bus->waitFor(focused(accountCell()), 3000)) << "the account cell did not take the focus back: "
                                                            << focusLine(bus->focus()).toStdString();
    bus->key(QStringLiteral("space"));
    ASSERT_TRUE(bus->waitFor(accountSettings, 5000)) << "Space did not open the account switcher again";
    ASSERT_TRUE(tabTo(accountSettings, 20) || downTo(accountSettings)) << "the keys never reached the account's settings"
                                                                       << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    ASSERT_TRUE(bus->waitFor(settingsPane(), 10000)) << "the settings did not open";
    const Match notes = Match::button(text("mac.settings.category.notes"));
    ASSERT_TRUE(tabTo(notes, 60)) << "Tab never reached the notes category" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    const Match notesSwitch = Match::named(text("mac.settings.summaries.create_toggle")).within(settingsPane());
    ASSERT_TRUE(bus->waitFor(switchedOn(notesSwitch, true), 10000)) << "the notes category did not show its switch on";
    ASSERT_TRUE(tabTo(notesSwitch, 60)) << "Tab never reached the notes switch" << trailText().toStdString();
    bus->key(QStringLiteral("space"));
    EXPECT_TRUE(bus->waitFor(switchedOn(notesSwitch, false), 5000)) << "Space did not turn the notes off";
    passed(QStringLiteral("notes turned off"));
    bus->key(QStringLiteral("space"));
    EXPECT_TRUE(bus->waitFor(switchedOn(notesSwitch, true), 5000)) << "Space did not turn the notes on again";
    passed(QStringLiteral("notes turned on again"));

    saveStop(QStringLiteral("keyboard-road"), HasFailure());
    EXPECT_TRUE(velto && velto->running()) << "Velto did not last the pass";
}

// Each page's Tab order, walked once round over the accessibility bus: Tab comes back to where it
// started (no trap), and every control the page shows that takes the focus is one of its stops.
TEST_F(KeyboardPass, DISABLED_TabGoesRoundEveryControlOfEachPage) {
    seedLocalMeeting();
    ASSERT_NO_FATAL_FAILURE();
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();
    ASSERT_TRUE(signIn()) << "could not sign in";
    ASSERT_TRUE(passScreensUntilHome(90000)) << "the home page did not show after sign-in";

    static const QSet<int> controls{ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_RADIO_BUTTON,
                                    ATSPI_ROLE_COMBO_BOX,   ATSPI_ROLE_PAGE_TAB,      ATSPI_ROLE_ENTRY,     ATSPI_ROLE_PASSWORD_TEXT,
                                    ATSPI_ROLE_LINK,        ATSPI_ROLE_SLIDER,        ATSPI_ROLE_SPIN_BUTTON};
    const auto walk = [&](const QString& page, const std::vector<Match>& mustReach) {
        SCOPED_TRACE(page.toStdString());
        bus->waitUntil([] { return false; }, 800);
        if (!bus->focus()) settle([&] { bus->key(QStringLiteral("Tab")); });
        const QStringList stops = tabRound(160);
        step(QStringLiteral("tab order of %1 (%2 stops):\n    %3").arg(page).arg(stops.size()).arg(stops.join(QStringLiteral("\n    "))));
        EXPECT_FALSE(stops.last().startsWith(QLatin1Char('('))) << "Tab never came back round on " << page.toStdString();
        // A stop the bus shows no named control for: the focus on an item out of sight (scrolled
        // away, or drawn transparent) or on one without a name.
        for (const QString& stop : stops)
            EXPECT_FALSE(stop.endsWith(QStringLiteral("\"\""))) << "a stop with nothing named on " << page.toStdString() << ": "
                                                                << stop.toStdString();
        const QSet<QString> reached(stops.begin(), stops.end());
        Match control;
        control.where = [](const Seen& seen) {
            return controls.contains(seen.role) && seen.element.hasState(ATSPI_STATE_FOCUSABLE) && seen.element.isEnabled();
        };
        for (const Element& each : bus->findAll(control, 400))
            EXPECT_TRUE(reached.contains(focusLine(each))) << "Tab never reached " << each.describe().toStdString() << " on "
                                                           << page.toStdString();
        for (const Match& match : mustReach) {
            const Element element = bus->find(match);
            EXPECT_TRUE(element && reached.contains(focusLine(element))) << "Tab never reached " << match.describe().toStdString();
        }
        saveStop(QStringLiteral("tab-order-") + page, HasFailure());
    };

    walk(QStringLiteral("home"), {Match::button(text("mac.home.capture.start_meeting"))});
    // The stored meeting with a note: its template bar among the stops.
    const Match openSeeded = Match::button(strings::format("mac.home.timeline.open_meeting", {kSeededTitle}));
    pressShown(openSeeded);
    const Match summaryTab = withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.summary"));
    ASSERT_TRUE(bus->waitFor(summaryTab, 10000));
    pressShown(summaryTab);
    Match templateBar = withRole(ATSPI_ROLE_COMBO_BOX, QString());
    templateBar.what = QStringLiteral("the note's template bar");
    ASSERT_TRUE(bus->waitFor(templateBar, 10000)) << "the meeting's note shows no template bar";
    walk(QStringLiteral("meeting-notes"), {templateBar, Match::button(text("mac.home.detail.actions.more_help"))});
    pressShown(withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.transcript")));
    walk(QStringLiteral("meeting-transcript"), {});
    section("mac.chat.title");
    ASSERT_TRUE(bus->waitFor(Match::named(text("chat.intro.meetings")), 10000));
    walk(QStringLiteral("chat"), {Match::field(text("mac.chat.message"))});
    section("mac.sidebar.section.folders");
    ASSERT_TRUE(bus->waitFor(heading(text("mac.folders.page.title")), 10000));
    walk(QStringLiteral("folders"), {});
    pressShown(accountCell());
    pressShown(Match::button(text("mac.settings.category.account")));
    ASSERT_TRUE(bus->waitFor(settingsPane(), 10000));
    walk(QStringLiteral("settings-account"), {});
    settingsCategory("notes");
    walk(QStringLiteral("settings-notes"), {Match::named(text("mac.settings.summaries.create_toggle")).within(settingsPane())});
    EXPECT_TRUE(velto && velto->running()) << "Velto did not last the walk";
}

TEST_F(KeyboardPass, DISABLED_ShareAndFileWithTheKeyboardOnly) {
    seedLocalMeeting();
    ASSERT_NO_FATAL_FAILURE();
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();
    ASSERT_TRUE(signIn()) << "could not sign in";
    ASSERT_TRUE(passScreensUntilHome(90000)) << "the home page did not show after sign-in";
    const Element frame = bus->waitFor(Match::withRole(ATSPI_ROLE_FRAME), 5000);
    ASSERT_TRUE(frame);

    // The search sheet opens the shared meeting.
    ASSERT_TRUE(bus->chord(QStringLiteral("Control"), QStringLiteral("k")));
    const Match field = Match::field(text("mac.search.placeholder_workspace"));
    ASSERT_TRUE(bus->waitFor(focused(field), 5000)) << "the search sheet's field did not take the focus";
    for (const QChar c : QStringLiteral("standup")) bus->key(QString(c));
    Match hit = Match::containing(kSharedTitle + QStringLiteral(", ")).within(searchResults());
    hit.role = ATSPI_ROLE_PUSH_BUTTON;
    ASSERT_TRUE(bus->waitFor(hit, 8000)) << "the search found no " << kSharedTitle.toStdString();
    step(QStringLiteral("keyboard: found the meeting"));
    ASSERT_TRUE(tabTo(hit, 20)) << "Tab never reached the search's hit";
    bus->key(QStringLiteral("space"));
    const Match share = Match::button(text("mac.share.menu"));
    ASSERT_TRUE(bus->waitFor(share, 10000)) << "the meeting's page did not open from the search";
    step(QStringLiteral("keyboard: the meeting's page"));

    // Its share menu: Tab to it, Space opens it with the focus on a row, Escape closes it and
    // gives the focus back.
    ASSERT_TRUE(tabTo(share)) << "Tab never reached the share menu";
    bus->key(QStringLiteral("space"));
    const Match shareMenu = menu(text("mac.share.menu"));
    ASSERT_TRUE(bus->waitFor(shareMenu, 3000)) << "Space did not open the share menu";
    EXPECT_TRUE(downTo(menuItemStarting(text("mac.share.link.manage")))) << "Down never reached Manage links";
    EXPECT_TRUE(keyTo(QStringLiteral("Escape"), share)) << "Escape did not give the focus back to the share menu";
    EXPECT_FALSE(bus->find(shareMenu)) << "Escape left the share menu open";
    step(QStringLiteral("keyboard: the share menu"));

    // The more menu's filing menu files the meeting in Clients: Right opens the filing menu from
    // its row, Return files, Escape closes the more menu.
    const Match more = Match::button(text("mac.home.detail.actions.more_help"));
    ASSERT_TRUE(tabTo(more)) << "Tab never reached the more menu";
    bus->key(QStringLiteral("Return"));
    const Match moreMenu = menu(text("mac.home.detail.actions.more_help"));
    ASSERT_TRUE(bus->waitFor(moreMenu, 3000)) << "Return did not open the more menu";
    Match filingRow = menuItem(QString()).within(moreMenu);
    const QString help = text("mac.folders.filing.help");
    filingRow.where = [help](const Seen& seen) { return seen.element.description() == help; };
    filingRow.what = QStringLiteral("the more menu's filing row");
    ASSERT_TRUE(downTo(filingRow)) << "Down never reached the filing row";
    EXPECT_TRUE(keyTo(QStringLiteral("Right"), menuItem(kFilingFolder))) << "Right did not open the filing menu on its first folder";
    EXPECT_TRUE(downTo(menuItem(kFilingFolder)));
    bus->key(QStringLiteral("Return"));
    const Match followQuestion = Match::named(text("mac.folders.follow.title"));
    EXPECT_TRUE(bus->waitFor(followQuestion, 8000)) << "filing by Return asked nothing";
    EXPECT_TRUE(bus->find(moreMenu)) << "the more menu closed with the filing menu";
    // Escape closes the more menu; the question keeps the focus until it is answered.
    bus->key(QStringLiteral("Escape"));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(moreMenu); }, 3000)) << "Escape left the more menu open";
    step(QStringLiteral("keyboard: filed"));
    const Match followNo = Match::button(text("mac.folders.follow.no"));
    if (bus->find(followNo)) {
        EXPECT_TRUE(tabTo(followNo, 40)) << "Tab never reached the follow question's No";
        bus->key(QStringLiteral("space"));
        EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(followQuestion); }, 5000)) << "the follow question stayed";
    }

    saveStop(QStringLiteral("keyboard-pass"), HasFailure());
    EXPECT_TRUE(velto && velto->running()) << "Velto did not last the pass";
}

// The same road with a real screen reader: Orca runs on the desk (scripts/with-services' orca:
// a window manager, Orca with fresh preferences, its speech written as text) and every step,
// keys only, checks what Orca spoke for it (the control's name, role and state, or what the
// page said) and that the focus is on a control of the page shown. Run alone, under Orca.
class ScreenReaderWalk : public KeyboardPass {
protected:
    QString speechFile;
    qsizetype heardUpTo = 0;
    struct Heard {
        QString step, spoken, focus;
    };
    std::vector<Heard> steps;

    void SetUp() override {
        speechFile = qEnvironmentVariable("VELTO_SPEECH_LOG");
        if (speechFile.isEmpty()) GTEST_SKIP() << "no screen reader on the desk (scripts/with-services orca)";
        KeyboardPass::SetUp();
        // The focus where Orca is told it is.
        if (bus) bus->followFocusEvents();
    }
    void TearDown() override {
        // What Orca said at each step, whole, beside the other artifacts (and printed on request).
        QString table;
        for (const Heard& each : steps)
            table += QStringLiteral("%1\n    spoken: %2\n    focus:  %3\n").arg(each.step, each.spoken, each.focus);
        QDir().mkpath(artifactsFolder());
        QFile spoken(artifactsFolder() + QStringLiteral("/spoken.txt"));
        if (spoken.open(QIODevice::WriteOnly | QIODevice::Truncate)) spoken.write(table.toUtf8());
        if (qEnvironmentVariableIsSet("VELTO_E2E_KEEP")) std::printf("[ spoken  ] what Orca said at each step:\n%s", qPrintable(table));
        if (!speechFile.isEmpty() && (HasFailure() || qEnvironmentVariableIsSet("VELTO_E2E_KEEP"))) {
            QDir().mkpath(artifactsFolder());
            QFile::copy(speechFile, artifactsFolder() + QStringLiteral("/speech.log"));
            const QString debug = qEnvironmentVariable("VELTO_ORCA_DEBUG");
            if (!debug.isEmpty()) QFile::copy(debug, artifactsFolder() + QStringLiteral("/orca-debug.txt"));
        }
        KeyboardPass::TearDown();
    }

    // The end of what was said (where the focused control's name and state are), shortened.
    static QString tail(const QString& said) { return said.size() <= 160 ? said : QStringLiteral("…") + said.right(160); }
    [[nodiscard]] QString speech() const {
        QFile file(speechFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // What Orca says from now on belongs to the next step.
    void listen() { heardUpTo = speech().size(); }
    // What Orca said since listen(), once it holds every part (without case); what it said by
    // then when it did not (empty: nothing).
    QString hear(const QStringList& parts, int timeoutMs = 20000) {
        QString said;
        bus->waitUntil(
            [&] {
                said = speech().mid(heardUpTo).simplified();
                for (const QString& part : parts)
                    if (!said.contains(part, Qt::CaseInsensitive)) return false;
                return !said.isEmpty();
            },
            timeoutMs, 100);
        return said;
    }
    // The control that holds the focus, on screen, inside the page (any shown window when none).
    Element focusedControl(const std::optional<Match>& page) const {
        static const QSet<int> controls{ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_CHECK_BOX,
                                        ATSPI_ROLE_RADIO_BUTTON, ATSPI_ROLE_COMBO_BOX, ATSPI_ROLE_PAGE_TAB,
                                        ATSPI_ROLE_ENTRY, ATSPI_ROLE_PASSWORD_TEXT, ATSPI_ROLE_TEXT, ATSPI_ROLE_LINK,
                                        ATSPI_ROLE_SLIDER, ATSPI_ROLE_SPIN_BUTTON, ATSPI_ROLE_MENU_ITEM,
                                        ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_HEADING,
                                        ATSPI_ROLE_STATIC, ATSPI_ROLE_LABEL, ATSPI_ROLE_LIST_ITEM};
        Match control;
        control.where = [](const Seen& seen) { return seen.focused && controls.contains(seen.role); };
        control.what = QStringLiteral("a focused control");
        return bus->find(page ? control.within(*page) : control);
    }
    // One step: `act` (keys only), then what Orca says must hold every part, and the focus must
    // be on a control of the page (generous waits: a slow machine under load takes its time).
    void say(const QString& what, const std::function<void()>& act, const QStringList& parts,
             const std::optional<Match>& page = std::nullopt, int timeoutMs = 20000) {
        listen();
        act();
        sayHeard(what, parts, page, timeoutMs);
    }
    // A step that brings a page or surface back: Orca must say where the focus landed (the
    // control's name), not only echo the key.
    void sayLanded(const QString& what, const std::function<void()>& act, const Match& page, int timeoutMs = 20000) {
        const Element before = bus->focus();
        listen();
        act();
        Element focus;
        bus->waitUntil([&] { return bool(focus = focusedControl(page)) && !(focus == before); }, timeoutMs, 100);
        sayHeard(what, focus && !focus.name().isEmpty() ? QStringList{focus.name()} : QStringList{}, page, timeoutMs);
    }
    // The step's check alone, on what Orca said since listen().
    void sayHeard(const QString& what, const QStringList& parts, const std::optional<Match>& page, int timeoutMs = 20000) {
        const QString said = hear(parts, timeoutMs);
        bool heardAll = !said.isEmpty();
        for (const QString& part : parts) heardAll = heardAll && said.contains(part, Qt::CaseInsensitive);
        Element focus;
        bus->waitUntil([&] { return bool(focus = focusedControl(page)); }, 10000, 100);
        const QString focusText = focus ? focusLine(focus) : QStringLiteral("no control of the page shown");
        steps.push_back({what, said.isEmpty() ? QStringLiteral("(nothing)") : said, focusText});
        // A step that holds is one short line: a failing walk's whole output must stay short enough
        // to be read where only its beginning is shown. The full table is in spoken.txt.
        if (heardAll && focus)
            step(QStringLiteral("orca: %1: ok (focus: %2)").arg(what, focusText));
        else
            step(QStringLiteral("orca: %1: \"%2\" (focus: %3)").arg(what, tail(said), focusText));
        EXPECT_FALSE(said.isEmpty()) << what.toStdString() << ": Orca spoke nothing";
        EXPECT_TRUE(heardAll) << what.toStdString() << ": Orca did not say all of \"" << parts.join(QStringLiteral("\", \"")).toStdString()
                              << "\"; it said: " << tail(said).toStdString();
        EXPECT_TRUE(focus) << what.toStdString() << ": the focus is on no control of the page shown (the bus's focus: "
                           << focusLine(bus->focus()).toStdString() << ")";
    }
    // Tab (Shift+Tab backwards) until the match holds the focus, as one step.
    void sayTabTo(const QString& what, const Match& match, const QStringList& parts, const std::optional<Match>& page = std::nullopt,
                  int presses = 80, bool backwards = false) {
        // A control that holds the focus already is left and come back to, so that it is spoken.
        if (focusIs(bus->focus(), match)) settle([&] { bus->chord(QStringLiteral("Shift"), QStringLiteral("Tab")); });
        bool reached = false;
        say(what, [&] { reached = tabTo(match, presses, backwards); }, parts, page);
        EXPECT_TRUE(reached) << what.toStdString() << ": Tab never reached " << match.describe().toStdString() << trailText().toStdString();
    }
    static Match mainWindow() { return Match::withRole(ATSPI_ROLE_FRAME); }
};

TEST_F(ScreenReaderWalk, DISABLED_ABlindPersonRecordsHearsItsNotesAndAsks) {
    seedLocalMeeting();
    ASSERT_NO_FATAL_FAILURE();
    listen();
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start: " << logText().toStdString();
    const QString space = QStringLiteral("space");

    // ---- Sign in.
    const Match switchToSignIn = Match::button(text("mac.auth.form.switch_to_sign_in"));
    ASSERT_TRUE(bus->waitFor(switchToSignIn, 60000)) << "the sign-in window did not show";
    EXPECT_FALSE(hear({QStringLiteral("Velto")}, 10000).isEmpty()) << "Orca said nothing as the sign-in window showed";
    sayTabTo(QStringLiteral("the sign-in switch"), switchToSignIn, {text("mac.auth.form.switch_to_sign_in"), QStringLiteral("push button")});
    say(QStringLiteral("Space on the switch (its new name)"), [&] { bus->key(space); }, {QStringLiteral("Create an account")});
    const Match email = Match::field(text("mac.auth.form.email"));
    ASSERT_TRUE(bus->waitFor(email, 10000)) << "the sign-in form did not show";
    sayTabTo(QStringLiteral("the e-mail field"), email, {text("mac.auth.form.email")}, std::nullopt, 30);
    ASSERT_TRUE(typeInto(email, velto::test::e2e::kDemoEmail)) << "the e-mail field did not take the typed address";
    const Match next = Match::button(text("common.continue"));
    sayTabTo(QStringLiteral("Continue"), next, {text("common.continue"), QStringLiteral("push button")}, std::nullopt, 30);
    bus->key(space);
    const Match codeInstead = Match::button(text("mac.auth.form.email_code"));
    ASSERT_TRUE(bus->waitFor(codeInstead, 20000)) << "no way to sign in with a code showed";
    sayTabTo(QStringLiteral("sign in with a code"), codeInstead, {text("mac.auth.form.email_code")}, std::nullopt, 30);
    bus->key(space);
    const Match send = Match::button(text("mac.auth.email_code.send"));
    ASSERT_TRUE(bus->waitFor(send, 10000)) << "the code's send button did not show";
    sayTabTo(QStringLiteral("send the code"), send, {text("mac.auth.email_code.send")}, std::nullopt, 30);
    const qsizetype beforeSend = logText().size();
    bus->key(space);
    const auto code = velto->waitForLine(
        QRegularExpression(QStringLiteral("code for %1: (\\d{6})").arg(QRegularExpression::escape(velto::test::e2e::kDemoEmail))),
        20000, beforeSend);
    ASSERT_TRUE(code) << "no code was sent";
    const Match codeField = Match::field(text("mac.auth.email_code.code_label"));
    ASSERT_TRUE(bus->waitFor(codeField, 10000)) << "the code field did not show";
    sayTabTo(QStringLiteral("the code field"), codeField, {text("mac.auth.email_code.code_label")}, std::nullopt, 30);
    bus->keys(*code);

    // ---- The screens shown once, then Home.
    const Match startMeeting = Match::button(text("mac.home.capture.start_meeting"));
    for (int screens = 0; screens < 4; ++screens) {
        auto found = bus->waitForAny({startMeeting, next}, 90000);
        ASSERT_GE(found.first, 0) << "neither the home page nor a screen after sign-in showed";
        if (found.first == 0) break;
        const Element button = found.second;
        bus->waitUntil([&] { return button.isEnabled(); }, 20000);
        sayTabTo(QStringLiteral("a screen's Continue"), next, {text("common.continue"), QStringLiteral("push button")}, std::nullopt, 40);
        bus->key(space);
        bus->waitUntil([&] { return !button.isShowing(); }, 10000);
    }
    ASSERT_TRUE(bus->waitFor(startMeeting, 30000)) << "the home page did not show after sign-in";
    say(QStringLiteral("Home shown (its name, the focus on it)"), [] {}, {text("mac.sidebar.section.home")}, mainWindow());

    // ---- Search, a meeting from it.
    const Match field = Match::field(text("mac.search.placeholder_workspace"));
    say(QStringLiteral("Ctrl+K: the search field"), [&] { bus->chord(QStringLiteral("Control"), QStringLiteral("k")); },
        {text("mac.search.placeholder_workspace")}, mainWindow());
    say(QStringLiteral("typed \"standup\": the results' count"), [&] { bus->keys(QStringLiteral("standup")); },
        {strings::format("mac.search.results.count", 1LL).section(QLatin1Char(' '), 0, 0)}, mainWindow());
    Match hit = Match::containing(kSharedTitle + QStringLiteral(", ")).within(searchResults());
    hit.role = ATSPI_ROLE_PUSH_BUTTON;
    ASSERT_TRUE(bus->waitFor(hit, 8000)) << "the search found no " << kSharedTitle.toStdString();
    sayTabTo(QStringLiteral("the search's hit"), hit, {kSharedTitle, QStringLiteral("push button")}, mainWindow(), 20);
    const Match share = Match::button(text("mac.share.menu"));
    // The page says which meeting it is: the focus goes to its title, a heading.
    say(QStringLiteral("Space: the meeting's page (its name, the focus on it)"), [&] { bus->key(space); }, {kSharedTitle, QStringLiteral("heading")},
        mainWindow());
    EXPECT_TRUE(bus->waitFor(focused(withRole(ATSPI_ROLE_HEADING, kSharedTitle)), 10000))
        << "the meeting's page did not take the focus on its title: " << focusLine(bus->focus()).toStdString();
    ASSERT_TRUE(bus->waitFor(share, 10000)) << "the meeting's page did not open from the search";

    // ---- Its share menu.
    sayTabTo(QStringLiteral("the Share button"), share, {text("mac.share.menu"), QStringLiteral("push button")}, mainWindow());
    const Match shareMenu = menu(text("mac.share.menu"));
    say(QStringLiteral("Space: the share menu, its first row"), [&] { bus->key(space); }, {text("mac.share.link.copy_heading")});
    ASSERT_TRUE(bus->waitFor(shareMenu, 10000)) << "Space did not open the share menu";
    say(QStringLiteral("Escape: back on Share"), [&] { bus->key(QStringLiteral("Escape")); }, {text("mac.share.menu")}, mainWindow());
    EXPECT_FALSE(bus->find(shareMenu)) << "Escape left the share menu open";

    // ---- Filed in a folder: the more menu's filing row, Right, the folder, Return.
    const Match more = Match::button(text("mac.home.detail.actions.more_help"));
    const Match moreMenu = menu(text("mac.home.detail.actions.more_help"));
    sayTabTo(QStringLiteral("the more menu"), more, {text("mac.home.detail.actions.more_help")}, mainWindow());
    Match filingRow = menuItem(QString()).within(moreMenu);
    const QString help = text("mac.folders.filing.help");
    filingRow.where = [help](const Seen& seen) { return seen.element.description() == help; };
    filingRow.what = QStringLiteral("the more menu's filing row");
    say(QStringLiteral("Return: the more menu, Down to its filing row"),
        [&] {
            bus->key(QStringLiteral("Return"));
            ASSERT_TRUE(bus->waitFor(moreMenu, 10000)) << "Return did not open the more menu";
            EXPECT_TRUE(downTo(filingRow)) << trailText().toStdString();
        },
        {help, QStringLiteral("collapsed")});
    say(QStringLiteral("Right: the filing menu's folder"), [&] { bus->key(QStringLiteral("Right")); downTo(menuItem(kFilingFolder)); },
        {kFilingFolder});
    // Filing by Return asks whether the folder follows the series; Escape closes the more menu
    // behind the question, which keeps the focus until it is answered.
    const Match followNo = Match::button(text("mac.folders.follow.no"));
    say(QStringLiteral("Return: filed, the follow question"), [&] { bus->key(QStringLiteral("Return")); },
        {text("mac.folders.follow.title"), text("mac.folders.follow.no"), QStringLiteral("push button")});
    EXPECT_TRUE(bus->waitUntil([&] { return bus->findAll(menu(QString())).size() < 2; }, 10000)) << "the filing menu stayed open";
    ASSERT_TRUE(bus->waitFor(followNo, 8000)) << "filing by Return asked nothing";
    bus->key(QStringLiteral("Escape"));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(moreMenu); }, 10000)) << "Escape left the more menu open";
    EXPECT_TRUE(tabTo(followNo, 20)) << "Tab never reached the follow question's No" << trailText().toStdString();
    sayLanded(QStringLiteral("Space: the question answered (the page, the focus on it)"), [&] { bus->key(space); }, mainWindow());
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(followNo); }, 15000)) << "the follow question stayed";

    // ---- Settings: the account cell, the account's settings, the notes category, its switch.
    sayTabTo(QStringLiteral("the account cell"), accountCell(), {kDemoName}, mainWindow(), 120);
    bus->key(space);
    const Match accountSettings = Match::button(text("mac.settings.category.account"));
    ASSERT_TRUE(bus->waitFor(accountSettings, 15000)) << "the account switcher did not open";
    ASSERT_TRUE(tabTo(accountSettings, 20) || downTo(accountSettings)) << trailText().toStdString();
    say(QStringLiteral("Space: the settings (their name, the focus on them)"), [&] { bus->key(space); },
        {text("mac.settings.page.title")}, settingsPane());
    ASSERT_TRUE(bus->waitFor(settingsPane(), 10000)) << "the settings did not open";
    const Match notes = Match::button(text("mac.settings.category.notes"));
    sayTabTo(QStringLiteral("the notes category"), notes, {text("mac.settings.category.notes")}, mainWindow(), 60);
    bus->key(space);
    const Match notesSwitch = Match::named(text("mac.settings.summaries.create_toggle")).within(settingsPane());
    ASSERT_TRUE(bus->waitFor(switchedOn(notesSwitch, true), 10000)) << "the notes category did not show its switch on";
    sayTabTo(QStringLiteral("the notes switch"), notesSwitch, {text("mac.settings.summaries.create_toggle")}, settingsPane(), 60);
    say(QStringLiteral("Space: the switch off"), [&] { bus->key(space); }, {QStringLiteral("not")}, settingsPane());
    EXPECT_TRUE(bus->waitFor(switchedOn(notesSwitch, false), 15000)) << "Space did not turn the notes off";
    say(QStringLiteral("Space: the switch on again"), [&] { bus->key(space); }, {QStringLiteral("checked")}, settingsPane());
    EXPECT_TRUE(bus->waitFor(switchedOn(notesSwitch, true), 15000)) << "Space did not turn the notes on again";
    sayLanded(QStringLiteral("Escape: out of the settings (the page, the focus on it)"), [&] { bus->key(QStringLiteral("Escape")); },
              mainWindow());

    // ---- A meeting: started, paused, ended, its notes heard as they arrive.
    sayTabTo(QStringLiteral("Start Meeting"), startMeeting, {text("mac.home.capture.start_meeting"), QStringLiteral("push button")}, mainWindow(), 120);
    // The live page takes the focus on its title, and says that it records once it does.
    say(QStringLiteral("Space: the recording starts"), [&] { bus->key(space); }, {text("mac.meeting.live.progress_badge")}, livePage(), 60000);
    const Match end = Match::button(text("mac.meeting.live.end")).within(livePage());
    ASSERT_TRUE(bus->waitFor(end, 40000)) << "the meeting did not start";
    // (Its controls are stops of the Tab order once it records.)
    ASSERT_TRUE(bus->waitUntil([&] { const Element e = bus->find(end); return e && e.isEnabled(); }, 40000)) << "End stayed disabled";
    const Match pause = Match::button(text("mac.meeting.live.pause")).within(livePage());
    // Tab on the live page goes to Pause, the keys in the main window (not in the live panel's
    // window, which is not shown).
    sayTabTo(QStringLiteral("Tab to Pause on the live page (the keys in the window shown)"), pause,
             {text("mac.meeting.live.pause"), QStringLiteral("push button")}, livePage(), 20);
    say(QStringLiteral("Space: paused (the button's new name)"), [&] { bus->key(space); }, {text("mac.meeting.live.resume")}, livePage());
    say(QStringLiteral("Space: resumed"), [&] { bus->key(space); }, {text("mac.meeting.live.pause")}, livePage());
    // A sentence into the microphone once the recording runs again (a pause keeps nothing of
    // what is said meanwhile), so that the meeting has a transcript to write notes of.
    const qsizetype talkedAt = speech().size();
    if (canSpeak()) {
        const QString file = homePath() + QStringLiteral("/said.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", file, kSaidDuringTheFaults});
        // The meeting's first line is said as it settles (heard from the sentence's start on),
        // and the latest one on request, with who said it. The sentence is said again while no
        // line comes of it: the built-in recogniser hears a fresh decoder's first sentence worst,
        // and on a loaded machine may make nothing of it.
        const QString me = text("mac.transcript.speaker.you") + QLatin1Char(':');
        for (int saying = 0; saying < 3; ++saying) {
            QProcess microphone;
            microphone.start(QStringLiteral("paplay"), {QStringLiteral("--device=micfeed"), file});
            microphone.waitForFinished(30000);
            heardUpTo = talkedAt;
            if (hear({QStringLiteral("notification ") + me}, 15000).contains(QStringLiteral("notification ") + me, Qt::CaseInsensitive))
                break;
            step(QStringLiteral("no line of the sentence said yet; said again"));
        }
        heardUpTo = talkedAt;
        sayHeard(QStringLiteral("the meeting's first line, said as it comes"), {QStringLiteral("notification ") + me}, livePage(), 60000);
        say(QStringLiteral("Ctrl+Shift+L: the latest line"), [&] { bus->chord(QStringLiteral("Control+Shift"), QStringLiteral("l")); },
            {QStringLiteral("notification ") + me}, livePage());
    }
    sayTabTo(QStringLiteral("End meeting"), end, {text("mac.meeting.live.end"), QStringLiteral("push button")}, livePage());
    // What is said from End on: the saving, then (not before they show) the notes.
    const qsizetype endedAt = speech().size();
    // (Its ellipsis is spoken as three dots.)
    const QString saving = text("mac.meeting.live.status_saving").remove(QChar(0x2026)).trimmed();
    say(QStringLiteral("Space: the recording ends (saving)"), [&] { bus->key(space); }, {saving}, std::nullopt, 60000);
    ASSERT_TRUE(bus->waitFor(backButton(), 60000)) << "the ended meeting's page did not show";
    // The notes are said written when they are on the page: once said, the page shows no
    // finishing or writing line any longer.
    heardUpTo = endedAt;
    sayHeard(QStringLiteral("its notes arrive"), {text("mac.home.detail.finishing.notes_written")}, mainWindow(), 120000);
    EXPECT_TRUE(bus->waitFor(focused(Match::withRole(ATSPI_ROLE_HEADING)), 10000))
        << "the ended meeting's page did not take the focus on its title: " << focusLine(bus->focus()).toStdString();
    EXPECT_FALSE(bus->find(Match::named(text("mac.home.detail.finishing.writing_summary"))))
        << "the notes were said written while the page still writes them";
    EXPECT_FALSE(bus->find(Match::named(text("mac.home.detail.finishing.transcript"))))
        << "the notes were said written while the page still finishes the transcript";

    // ---- Ask: the pill, a question, its answer heard and read by Tab.
    const Match pill = Match::button(text("mac.chat.placeholder"));
    // The pill comes back over the ended meeting's page once the page has settled; Tab goes
    // looking for it only then.
    Match pillReady = pill;
    pillReady.where = [](const Seen& seen) { return seen.element.hasState(ATSPI_STATE_FOCUSABLE); };
    if (!bus->waitFor(pillReady, 30000)) saveArtifacts(QStringLiteral("no Ask pill"));
    sayTabTo(QStringLiteral("Ask about your meetings"), pill, {text("mac.chat.placeholder"), QStringLiteral("push button")}, mainWindow(), 120);
    // The card opens with the focus in its question's field (given on the next turn of the
    // application's loop: a Tab sent before it would move on from the field).
    const Match message = Match::field(text("mac.chat.message"));
    say(QStringLiteral("Space: the Ask card, the focus in its question's field"), [&] { bus->key(space); },
        {text("mac.chat.message"), QStringLiteral("text")}, mainWindow());
    ASSERT_TRUE(bus->waitFor(focused(message), 10000))
        << "the Ask card did not open with the focus in its question's field: " << focusLine(bus->focus()).toStdString();
    ASSERT_TRUE(typeInto(message, QStringLiteral("Why does the release slip?"))) << "the message field did not take the question";
    // The answer's text in the conversation (a list named by its question), not a text of the
    // page behind the card.
    Match answer;
    answer.where = [](const Seen& seen) {
        return (seen.role == ATSPI_ROLE_STATIC || seen.role == ATSPI_ROLE_LABEL) && seen.name.size() > 40 &&
               seen.element.hasState(ATSPI_STATE_FOCUSABLE);
    };
    answer.what = QStringLiteral("the answer's text");
    answer = answer.within(Match::withRole(ATSPI_ROLE_LIST));
    // The answer is said as a notification of its own once complete: its first words are heard.
    listen();
    bus->key(QStringLiteral("Return"));
    ASSERT_TRUE(bus->waitFor(answer, 60000)) << "no answer's text on the bus";
    const QString answerText = bus->find(answer).name();
    sayHeard(QStringLiteral("Return: the answer, said once complete"),
             {QStringLiteral("notification ") + answerText.simplified().left(24)}, mainWindow(), 60000);
    sayTabTo(QStringLiteral("the answer's text by Shift+Tab"), answer, {answerText.simplified().left(12)}, mainWindow(), 30, true);
    bus->key(QStringLiteral("Escape"));
    bus->waitUntil([&] { return !bus->find(message); }, 15000);

    // ---- A voice note, discarded.
    const Match voiceNote = Match::button(text("mac.home.capture.voice_note"));
    sayTabTo(QStringLiteral("Voice Note"), voiceNote, {text("mac.home.capture.voice_note"), QStringLiteral("push button")}, mainWindow(), 120);
    // The card takes the focus on its title, a heading.
    say(QStringLiteral("Space: the voice note's card"), [&] { bus->key(space); }, {text("mac.home.capture.voice_note"), QStringLiteral("heading")},
        voiceNoteCard(), 30000);
    const Match discard = Match::button(text("mac.voice_modal.discard")).within(voiceNoteCard());
    ASSERT_TRUE(bus->waitFor(discard, 20000)) << "the voice note's card shows no Discard";
    sayTabTo(QStringLiteral("Discard"), discard, {text("mac.voice_modal.discard"), QStringLiteral("push button")}, voiceNoteCard(), 20);
    // Discarded, the focus goes back to the page behind (not left on the going card's Discard),
    // and Orca says where it is.
    sayLanded(QStringLiteral("Space: discarded (the page behind, the focus on it)"), [&] { bus->key(space); }, mainWindow(), 30000);
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(voiceNoteCard()); }, 15000)) << "the voice note card stayed";
    const Element behind = focusedControl(mainWindow());
    EXPECT_TRUE(behind && behind.name() != text("mac.voice_modal.discard")) << "the focus stayed on the card: " << focusLine(behind).toStdString();
    if (behind && !behind.name().isEmpty())
        EXPECT_TRUE(hear({behind.name().simplified()}).contains(behind.name().simplified(), Qt::CaseInsensitive))
            << "Orca did not say where the focus went: " << focusLine(behind).toStdString();
    EXPECT_TRUE(velto && velto->running()) << "Velto did not last the walk";
}

}  // namespace
