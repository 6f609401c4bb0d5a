// What a person does with a meeting's notes in the running application, from the outside only:
// Velto started as `make run` starts it (the development service beside it, a fresh home, no file
// chooser portal and no file manager), signed in with the e-mailed code and driven over the
// accessibility bus. Each scenario checks what came of it, not only that a page showed:
//  1. record a call with a typed note, End: the page that opens shows the note being written (its
//     preview first) and then the written note, without being opened again;
//  2. choose another template in the note's template bar: the service writes the note again with
//     it, the bar names it, and the notes show the template's own sections;
//  3. send the recap from the share menu: the development service's chat connection receives it;
//  4. search for a word of the typed note: the meeting is found and opens;
//  5. quit while recording: Velto ends with status 0, and on the next start the meeting is
//     complete, with what was said.
// Each scenario prints its time. A failing run leaves the display, each window, the accessible tree
// and the logs under e2e-artifacts/ beside the test's output (or under $VELTO_E2E_ARTIFACTS).
#include "core/AppStrings.h"
#include "e2e/MeetingScenario.h"
#include "store/AppDatabase.h"
#include "store/Database.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::holds;
using velto::test::e2e::kMicrophoneSentence;
using velto::test::e2e::kSpeakerSentence;
using velto::test::e2e::MeetingScenario;
using velto::test::e2e::member;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

// The template the person rewrites the notes with (the development seed's "One-on-one").
const QString kOtherTemplate = QStringLiteral("One-on-one");

// What the person types into the meeting, and a word of it to search for.
const QString kTypedNote = QStringLiteral("Budget review on Monday");
const QString kTypedWord = QStringLiteral("budget");

Match heading(const QString& name) {
    Match match = Match::named(name);
    match.role = ATSPI_ROLE_HEADING;
    return match;
}

// A stored meeting as the database holds it.
struct StoredRow {
    QString id;
    std::optional<QString> remoteId;
    bool completed = false;
    int64_t lines = 0;
    static StoredRow decode(const store::Row& row) {
        return {row.get<QString>(0), row.get<std::optional<QString>>(1), row.get<int64_t>(2) != 0, row.get<int64_t>(3)};
    }
};

class NotesScenario : public MeetingScenario {
protected:
    // The meetings of the local database, oldest first.
    std::vector<StoredRow> storedMeetings() const {
        store::Database db(homePath() + QStringLiteral("/.local/share/Velto/") + QString::fromLatin1(store::AppDatabase::kFileName));
        return db.fetchAll<StoredRow>(
            "SELECT id, remote_id, completed_at IS NOT NULL, (SELECT count(*) FROM transcript_segments s WHERE s.meeting_id = "
            "m.id) FROM meetings m ORDER BY started_at");
    }

    // The texts of a stored meeting's lines, in order.
    std::vector<QString> lineTexts(const QString& meetingId) const {
        store::Database db(homePath() + QStringLiteral("/.local/share/Velto/") + QString::fromLatin1(store::AppDatabase::kFileName));
        return db.fetchAll<QString>("SELECT text FROM transcript_segments WHERE meeting_id = ? ORDER BY start_seconds", meetingId);
    }

    // Chooses a row of a dropdown by its role and name and waits for what it opens.
    bool chooseFromDropdown(const Match& triggerMatch, const Match& row, const Match& chosen) {
        return chooseInMenu(triggerMatch, row, 10000) && bus->waitFor(chosen, 5000);
    }
    // The note's template bar: a combo box named by the template the note was written with.
    static Match templateBar() {
        Match bar = Match::withRole(ATSPI_ROLE_COMBO_BOX);
        const QString help = text("mac.templates.note.change_help");
        bar.where = [help](const Seen& seen) { return seen.element.description() == help; };
        bar.what = QStringLiteral("the note's template bar");
        return bar;
    }
    // A template of the bar's menu other than the one the note was written with.
    static Match anotherTemplate() {
        Match row = menuItem(QString());
        const QString manage = text("mac.templates.note.manage");
        row.where = [manage](const Seen& seen) {
            return seen.name != manage && !seen.name.isEmpty() && !seen.element.hasState(ATSPI_STATE_CHECKED);
        };
        row.what = QStringLiteral("a template row not ticked");
        return row;
    }

    // Quits as a person at the keyboard does: Ctrl+Q, and while a meeting records, End and Quit in
    // the question that follows. True once Velto has ended.
    bool quitWithTheKeyboard() {
        const Element window = bus->waitFor(Match::withRole(ATSPI_ROLE_FRAME), 5000);
        if (window) bus->click(window);  // the keyboard's focus on the window
        bus->chord(QStringLiteral("Control"), QStringLiteral("q"));
        if (const Element endAndQuit = bus->waitFor(Match::button(text("mac.quit.recording.end")), 10000))
            bus->press(endAndQuit);
        return velto->exits(60000);
    }
};

// Scenarios 1 to 4 over one recorded meeting, as a person goes on from one to the next.
TEST_F(NotesScenario, ARecordedMeetingsNotesAreWrittenRewrittenSentAndFound) {
    const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
    const QString speakerSpeech = speech(QStringLiteral("speaker"), kSpeakerSentence);
    const Element capture = startSignedIn();
    ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();

    // ---- Record: a typed note and a sentence on each side.
    const Element end = startMeeting(capture);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    Match notesTab = Match::named(text("mac.meeting.live.notes_title"));
    notesTab.role = ATSPI_ROLE_PAGE_TAB;
    const Element summary = bus->waitFor(notesTab.within(livePage()), 10000);
    ASSERT_TRUE(summary) << "no notes tab on the live page";
    ASSERT_TRUE(bus->press(summary));
    const Element editor = bus->waitFor(Match::field(text("mac.meeting.live.note_editor_a11y")).within(livePage()), 10000);
    ASSERT_TRUE(editor) << "no note editor on the live page";
    // The person types the note while both sides speak.
    QString typed;
    const bool heard = sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence},
                                      {speakerSpeech, QString(), kSpeakerSentence}},
                                     [&] {
                                         bus->type(editor, kTypedNote);
                                         typed = editor.text();
                                         // Then to the lines, to see what was heard.
                                         if (const Element tab = bus->waitFor(SignedInSession::transcriptTab(), 5000))
                                             bus->press(tab);
                                     });
    EXPECT_EQ(typed, kTypedNote) << "the note editor does not read what was typed";
    ASSERT_TRUE(heard) << "no line of each side while recording";
    stop(QStringLiteral("recorded"));

    // ---- 1. End: the open page shows the notes being written, then the written notes.
    beginScenario(QStringLiteral("1 notes on the open page"));
    ASSERT_TRUE(bus->press(end));
    ASSERT_TRUE(bus->waitFor(backButton(), 60000)) << "the stored meeting's page did not take the live page's place";
    const Match writing = Match::named(text("mac.home.detail.finishing.writing_summary"));
    const Match checking = Match::named(text("mac.home.notes.checking"));
    // The written note (not the service's draft, which is checked first): its template bar.
    const Match written = templateBar();
    const Match notUploaded = Match::containing(text("mac.notes_writer.upload_pending"));
    bool sawWriting = false, sawNotUploaded = false;
    const bool shown = bus->waitUntil(
        [&] {
            // Each walk reads the page afresh: the status, then the draft's check, then the note.
            if (!sawWriting && (bus->find(writing) || bus->find(checking))) {
                sawWriting = true;
                stop(QStringLiteral("notes being written"));
            }
            sawNotUploaded = sawNotUploaded || bus->find(notUploaded);
            return bus->find(written) && !bus->find(checking);
        },
        90000, 150);
    ASSERT_TRUE(shown) << "the written notes did not show on the open page"
                       << (sawNotUploaded ? " (it said the meeting was not uploaded)" : "");
    EXPECT_TRUE(sawWriting) << "the page showed the notes without showing them being written first";
    EXPECT_FALSE(sawNotUploaded) << "the page said the meeting was not uploaded";
    EXPECT_TRUE(bus->find(heading(text("mac.home.notes.summary")))) << "the note has no summary";
    EXPECT_TRUE(bus->find(Match::containing(kTypedNote))) << "the note leaves out the typed note";
    const auto meetings = storedMeetings();
    ASSERT_EQ(meetings.size(), 1u);
    ASSERT_TRUE(meetings[0].remoteId) << "the meeting was not uploaded";
    const QString remoteId = *meetings[0].remoteId;
    endScenario(QStringLiteral("1 notes on the open page"));

    // ---- 2. Another template for the notes: the service writes them again with it.
    beginScenario(QStringLiteral("2 rewritten with another template"));
    const Match rewrite = Match::button(text("mac.templates.confirm.action"));
    ASSERT_TRUE(chooseFromDropdown(templateBar(), menuItem(kOtherTemplate), rewrite) ||
                chooseFromDropdown(templateBar(), anotherTemplate(), rewrite))
        << "no template could be chosen in the note's template bar";
    ASSERT_TRUE(bus->press(bus->find(rewrite)));
    // The chosen template, as the service was asked for it.
    QString templateId;
    ASSERT_TRUE(bus->waitUntil(
        [&] {
            const auto asked = member(member(serviceState(), "note_generations"), remoteId.toStdString().c_str());
            if (!asked.is_array() || asked.empty() || !member(asked.back(), "template_id").is_string()) return false;
            templateId = QString::fromStdString(asked.back()["template_id"].get<std::string>());
            return true;
        },
        20000, 200))
        << "the service was not asked to write the notes with a template";
    QString templateName;
    for (const auto& t : member(serviceState(), "note_templates"))
        if (member(t, "id") == templateId.toStdString()) templateName = QString::fromStdString(member(t, "name").get<std::string>());
    ASSERT_FALSE(templateName.isEmpty()) << "an unknown template: " << templateId.toStdString();
    // The bar names the template once the notes are written again, and the note is the new one.
    Match named = templateBar();
    named.name = templateName;
    ASSERT_TRUE(bus->waitUntil([&] { return bus->find(named) && bus->find(written); }, 60000, 200))
        << "the rewritten notes do not name \"" << templateName.toStdString() << "\"";
    // The notes are the template's: its sections, each a heading over what the meeting said.
    QStringList sections;
    for (const auto& t : member(serviceState(), "note_templates"))
        if (member(t, "id") == templateId.toStdString())
            for (const auto& section : member(t, "sections")) sections << QString::fromStdString(member(section, "title").get<std::string>());
    QStringList headed;
    bus->waitUntil(
        [&] {
            headed.clear();
            for (const QString& section : sections)
                if (bus->find(heading(section))) headed << section;
            return !headed.isEmpty();
        },
        20000, 200);
    // (The page makes only what is on screen: the first section at least.)
    EXPECT_FALSE(headed.isEmpty())
        << "the rewritten notes show " << headed.join(QStringLiteral(", ")).toStdString() << " of the sections "
        << sections.join(QStringLiteral(", ")).toStdString() << " of \"" << templateName.toStdString() << "\"";
    EXPECT_FALSE(bus->find(heading(text("mac.home.notes.section.decisions")))) << "the notes keep the sections they had";
    // The note the service wrote: its items under the template's sections.
    QSet<QString> used;
    for (const auto& item : member(member(member(serviceState(), "notes"), remoteId.toStdString().c_str()), "items"))
        if (member(item, "section").is_string()) used.insert(QString::fromStdString(member(item, "section").get<std::string>()));
    EXPECT_GE(used.size(), std::min<qsizetype>(2, sections.size())) << "the service's note has too few of the template's sections";
    for (const QString& section : used) EXPECT_TRUE(sections.contains(section)) << section.toStdString();
    EXPECT_EQ(member(member(member(serviceState(), "notes"), remoteId.toStdString().c_str()), "generated_title"), nlohmann::json())
        << "the service titled the untitled meeting";
    stop(QStringLiteral("rewritten notes"));
    endScenario(QStringLiteral("2 rewritten with another template"));

    // ---- 3. The recap, sent to the connected chat's channel, reaches the service.
    beginScenario(QStringLiteral("3 recap sent"));
    const Match recapSheet = heading(text("mac.integrations.send.title.recap"));
    ASSERT_TRUE(chooseFromDropdown(Match::button(text("mac.share.menu")), menuItem(text("mac.share.send_recap")), recapSheet))
        << "no Send recap in the share menu";
    const Element send = bus->waitFor(Match::button(text("mac.integrations.send.send")), 10000);
    ASSERT_TRUE(send);
    ASSERT_TRUE(bus->press(send));
    EXPECT_TRUE(bus->waitFor(Match::containing(AppStrings::integrationsSendSentTo(QStringLiteral("#general"))), 20000))
        << "the sheet did not say where the recap went";
    nlohmann::json recap;
    EXPECT_TRUE(bus->waitUntil(
        [&] {
            const auto actions = member(member(serviceState(), "integrations"), "actions");
            if (actions.is_object())
                for (const auto& [id, action] : actions.items())
                    if (member(action, "meeting_id") == remoteId.toStdString()) recap = action;
            return !recap.is_null();
        },
        10000, 200))
        << "the chat connection received no recap of the meeting";
    EXPECT_EQ(member(recap, "target"), "ch_general") << recap.dump();
    if (const Element done = bus->find(Match::button(text("common.done")))) bus->press(done);
    endScenario(QStringLiteral("3 recap sent"));

    // ---- 4. A word of the typed note finds the meeting.
    beginScenario(QStringLiteral("4 found by its typed note"));
    bus->waitUntil([&] { return !bus->find(recapSheet); }, 5000);
    EXPECT_TRUE(bus->chord(QStringLiteral("Control"), QStringLiteral("k")));
    const Element field = bus->waitFor(Match::field(text("mac.search.placeholder_workspace")), 10000);
    ASSERT_TRUE(field) << "no search field";
    ASSERT_TRUE(bus->type(field, kTypedWord));
    // The meeting's row shows where the word was found: the typed note (a press on it opens the row).
    const Match foundRow = Match::containing(kTypedNote).within(Match::withRole(ATSPI_ROLE_DIALOG));
    ASSERT_TRUE(bus->waitFor(foundRow, 10000)) << "the search for \"" << kTypedWord.toStdString() << "\" does not list the meeting by its note";
    // The results may be listed again as more of them come in: pressed until the search closes.
    bool pressed = false;
    const bool closed = pressUntil(
        foundRow, [&] { return !bus->find(Match::field(text("mac.search.placeholder_workspace"))); }, 15000, &pressed);
    ASSERT_TRUE(pressed) << "the row could not be pressed";
    EXPECT_TRUE(closed) << "the search stayed open";
    EXPECT_TRUE(bus->waitFor(backButton(), 10000)) << "the meeting's page did not open";
    EXPECT_TRUE(bus->waitFor(Match::containing(kTypedNote), 10000)) << "the meeting's page does not show the typed note";
    endScenario(QStringLiteral("4 found by its typed note"));
}

// Scenario 5: Velto quit while it records saves the meeting and ends cleanly; the next start has it.
TEST_F(NotesScenario, QuittingWhileRecordingEndsCleanlyAndTheMeetingIsCompleteOnTheNextStart) {
    const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
    const Element capture = startSignedIn();
    ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();
    ASSERT_TRUE(startMeeting(capture)) << "no live meeting page with its End button";
    ASSERT_TRUE(sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence}}))
        << "no line of the microphone's sentence while recording";

    beginScenario(QStringLiteral("5 quit while recording"));
    ASSERT_TRUE(quitWithTheKeyboard()) << "Velto did not quit";
    EXPECT_EQ(velto->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velto->exitCode(), 0) << veltoEnding().toStdString();
    auto meetings = storedMeetings();
    ASSERT_EQ(meetings.size(), 1u);
    EXPECT_TRUE(meetings[0].completed) << "the meeting was left unfinished";
    // What was said, as Velto kept it when it quit.
    const std::vector<QString> kept = lineTexts(meetings[0].id);
    ASSERT_FALSE(kept.empty()) << "the meeting kept no line";

    start();
    ASSERT_TRUE(bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 60000)) << "the next start is not signed in";
    const Match row = Match::button(strings::format("mac.home.timeline.open_meeting", {text("mac.home.timeline.row.untitled")}));
    ASSERT_TRUE(bus->waitFor(row, 30000)) << "the meeting is not listed on the next start";
    // The list may be made again as the start syncs: pressed until the meeting's page opens.
    bool pressed = false;
    const bool opened = pressUntil(row, [&] { return bool(bus->find(backButton())); }, 30000, &pressed);
    ASSERT_TRUE(pressed) << "the meeting's row could not be pressed";
    ASSERT_TRUE(opened) << "the meeting's page did not open";
    Match transcript = Match::named(text("mac.design.reading_tabs.transcript"));
    transcript.role = ATSPI_ROLE_PAGE_TAB;
    if (const Element tab = bus->waitFor(transcript, 10000)) bus->press(tab);
    for (const QString& line : kept)
        EXPECT_TRUE(bus->waitFor(Match::named(line), 20000)) << "the meeting's page does not show the line \"" << line.toStdString() << '"';
    meetings = storedMeetings();
    ASSERT_EQ(meetings.size(), 1u) << "the next start made another meeting";
    EXPECT_TRUE(meetings[0].completed);
    endScenario(QStringLiteral("5 quit while recording"));
}

}  // namespace
