// What a person does to take a recorded meeting out of Velto, from the outside only: Velto started
// as `make run` starts it (the development service beside it, a fresh home, no file chooser portal
// and no file manager), signed in with the e-mailed code and driven over the accessibility bus.
// One recorded meeting, with a typed note and its written notes, goes through:
//  1. an export to a folder that cannot be written: an alert of its own on the bus, Escape closes
//     it and leaves the meeting's page open;
//  2. then each format through the save dialog: the file holds the meeting's title, its notes and
//     its transcript (the PDF read back with pdftotext);
//  3. Copy as Markdown: the clipboard holds the notes and the transcript;
//  4. a share link of each scope: the development service lists a link of each;
//  5. back on Home, the meeting's row opens its page.
// Each scenario prints its time. A failing run leaves the display, each window, the accessible tree
// and the logs under e2e-artifacts/ beside the test's output (or under $VELTO_E2E_ARTIFACTS).
#include "e2e/MeetingScenario.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kMicrophoneSentence;
using velto::test::e2e::kSpeakerSentence;
using velto::test::e2e::MeetingScenario;
using velto::test::e2e::member;
using velto::test::e2e::text;

namespace {

const QString kTypedNote = QStringLiteral("Budget review on Monday");

// A row of a dropdown's panel: its name, and its middle's distance from the panel's top (from its
// bottom when negative), for a click where the panel's rows are not on the accessibility bus. A
// panel's rows begin 8 below its top (and end 8 above its bottom), are 36 tall and 3 apart; a
// divider is 1 tall.
struct Row {
    QString name;
    int middle;
};
constexpr int rowTop(int rows, int dividers = 0) { return 8 + rows * 39 + dividers * 4; }
constexpr int rowMiddle(int rows, int dividers = 0) { return rowTop(rows, dividers) + 18; }

// A stored meeting's row as the database holds it.
struct MeetingRow {
    QString id;
    std::optional<QString> remoteId;
    std::optional<QString> title;
    static MeetingRow decode(const store::Row& row) {
        return {row.get<QString>(0), row.get<std::optional<QString>>(1), row.get<std::optional<QString>>(2)};
    }
};

class ShareScenario : public MeetingScenario {
protected:
    QString documents;  // where the save dialog opens

    void SetUp() override {
        MeetingScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is missing";
        documents = homePath() + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(documents));
    }
    void TearDown() override {
        makeDocumentsWritable();
        MeetingScenario::TearDown();
    }

    // The save dialog's folder made a place no file can be written: read-only for its owner, and
    // for the superuser (whom no permission stops) a folder of the kernel's, where no one can make
    // a file.
    bool makeDocumentsUnwritable() {
        if (::geteuid() != 0) return QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return QDir(documents).removeRecursively() && QFile::link(QStringLiteral("/sys/kernel"), documents);
    }
    bool makeDocumentsWritable() {
        if (QFileInfo(documents).isSymLink() && !QFile::remove(documents)) return false;
        if (!QDir().mkpath(documents)) return false;
        return QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Where an X window sits on the display.
    static std::optional<QRect> windowGeometry(const QString& id) {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (!info.waitForFinished(5000)) return std::nullopt;
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        auto number = [&](const char* label) {
            const auto m = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(out);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        const int x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
        const int w = number("Width"), h = number("Height");
        if (w <= 0 || h <= 0) return std::nullopt;
        return QRect(x, y, w, h);
    }

    // Opens the trigger's dropdown and chooses the rows in turn, each (but the last) a nested
    // menu's row that opens the next panel. A row is pressed on the accessibility bus where the
    // panel shows it there; otherwise clicked where it sits in the panel that opened.
    bool chooseRows(const Match& triggerMatch, const std::vector<Row>& rows) {
        const Element trigger = bus->waitFor(triggerMatch, 10000);
        if (!trigger) return false;
        QStringList known = bus->mappedWindows();
        if (!bus->press(trigger)) return false;
        for (const Row& row : rows) {
            Match onBus = Match::named(row.name);
            onBus.role = ATSPI_ROLE_MENU_ITEM;
            QString panel;
            const bool opened = bus->waitUntil(
                [&] {
                    if (bus->find(onBus)) return true;
                    for (const QString& id : bus->mappedWindows())
                        if (!known.contains(id)) panel = id;
                    return !panel.isEmpty();
                },
                5000, 100);
            if (!opened) {
                step(QStringLiteral("no panel with \"%1\" opened").arg(row.name));
                return false;
            }
            if (const Element item = bus->find(onBus)) {
                if (!bus->press(item)) return false;
                continue;
            }
            known << panel;
            // The panel rests where it opened before it is clicked.
            std::optional<QRect> box;
            bus->waitUntil(
                [&] {
                    const auto now = windowGeometry(panel);
                    const bool rests = now && box && *now == *box;
                    box = now;
                    return rests;
                },
                2000, 100);
            if (!box) return false;
            bus->clickAt(QPoint(box->center().x(), row.middle >= 0 ? box->top() + row.middle : box->bottom() + 1 + row.middle));
        }
        return true;
    }

    // The page's More menu, then its Export menu, then the row. The More panel holds the folder
    // row, Export, a divider and Delete; the Export panel the three formats, a divider, the
    // summary and the transcript as Markdown, a divider and Copy as Markdown.
    bool chooseExportRow(const QString& name, int middle) {
        const Match more = Match::button(text("mac.home.detail.actions.more_help"));
        return chooseRows(more, {{text("mac.share.export.menu"), rowMiddle(1)}, {name, middle}});
    }
    bool exportAs(const char* formatKey) {
        const int index = QString::fromLatin1(formatKey).endsWith(QLatin1String("markdown")) ? 0
                          : QString::fromLatin1(formatKey).endsWith(QLatin1String("plain_text")) ? 1
                                                                                                   : 2;
        return chooseExportRow(strings::appText(formatKey), rowMiddle(index));
    }
    // The last row.
    bool copyAsMarkdown() { return chooseExportRow(text("mac.share.export.copy"), -(8 + 18)); }

    // The save dialog that opened, by its save button; pressed.
    bool saveInTheDialog() {
        Match save = Match::button(QStringLiteral("Save"));
        save.what = QStringLiteral("the save dialog's Save button");
        const Element button = bus->waitFor(save, 10000);
        if (!button) return false;
        stop(QStringLiteral("save dialog"));
        return bus->press(button);
    }

    // A name of one's own typed into the save dialog's name field (over the name it offers, which
    // ends with an export's extension), then Save.
    bool typeInTheDialog(const QString& name, QString* offeredName = nullptr) {
        Match save = Match::button(QStringLiteral("Save"));
        save.what = QStringLiteral("the save dialog's Save button");
        const Element button = bus->waitFor(save, 10000);
        if (!button) return false;
        Match nameField = Match::field(QString());
        nameField.where = [](const Seen& seen) {
            const QString offered = seen.element.text();
            return offered.endsWith(QLatin1String(".md")) || offered.endsWith(QLatin1String(".txt")) ||
                   offered.endsWith(QLatin1String(".pdf"));
        };
        nameField.what = QStringLiteral("the save dialog's name field");
        const Element field = bus->waitFor(nameField, 5000);
        if (!field) return false;
        if (offeredName) *offeredName = field.text();
        stop(QStringLiteral("save dialog"));
        if (!bus->click(field) || !bus->chord(QStringLiteral("Control"), QStringLiteral("a")) || !bus->keys(name)) return false;
        if (!bus->waitUntil([&] { return field.text() == name; }, 3000)) return false;
        return bus->press(button);
    }

    // The newest file of the folder with the extension, once it is there.
    QString exported(const QString& extension, const QStringList& before) const {
        QString found;
        bus->waitUntil(
            [&] {
                for (const QString& name : QDir(documents).entryList({QStringLiteral("*.") + extension}, QDir::Files))
                    if (!before.contains(name)) found = documents + QLatin1Char('/') + name;
                return !found.isEmpty();
            },
            10000, 100);
        return found;
    }
    QStringList documentsNow() const { return QDir(documents).entryList(QDir::Files); }

    // What the clipboard holds, as another application pasting it reads it.
    static QString pasted() { return velto::test::atspi::clipboardText().value_or(QString()); }

    // The stored meeting's title (or its untitled form), note overview and lines, as the store keeps them.
    struct Held {
        QString id;
        QString remoteId;
        QString title;
        QString overview;
        QStringList lines;
    };
    Held held() const {
        Held h;
        auto db = database();
        const auto rows = db->fetchAll<MeetingRow>("SELECT id, remote_id, title FROM meetings ORDER BY started_at");
        if (rows.empty()) return h;
        h.id = rows.back().id;
        h.remoteId = rows.back().remoteId.value_or(QString());
        const QString title = rows.back().title.value_or(QString());
        h.title = title.trimmed().isEmpty() ? strings::appText("mac.home.detail.untitled") : title;
        const auto overviews = db->fetchAll<QString>("SELECT overview FROM notes WHERE meeting_id = ?", h.id);
        if (!overviews.empty()) h.overview = overviews.front();
        for (const QString& line : db->fetchAll<QString>(
                 "SELECT text FROM transcript_segments WHERE meeting_id = ? ORDER BY start_seconds", h.id))
            h.lines << line;
        return h;
    }

    // Signed in, a meeting recorded with a typed note and a sentence on each side, ended, and its
    // notes written on the open page: the meeting as the store then holds it.
    void record(Held& meeting) {
        const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
        const QString speakerSpeech = speech(QStringLiteral("speaker"), kSpeakerSentence);
        const Element capture = startSignedIn();
        ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();

        // ---- Record: a typed note and a sentence on each side; End; the notes are written.
        const Element end = startMeeting(capture);
        ASSERT_TRUE(end) << "no live meeting page with its End button";
        Match notesTab = Match::named(text("mac.meeting.live.notes_title"));
        notesTab.role = ATSPI_ROLE_PAGE_TAB;
        const Element summary = bus->waitFor(notesTab.within(livePage()), 10000);
        ASSERT_TRUE(summary && bus->press(summary)) << "no notes tab on the live page";
        const Element editor = bus->waitFor(Match::field(text("mac.meeting.live.note_editor_a11y")).within(livePage()), 10000);
        ASSERT_TRUE(editor) << "no note editor on the live page";
        const bool heard = sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence},
                                          {speakerSpeech, QString(), kSpeakerSentence}},
                                         [&] {
                                             bus->type(editor, kTypedNote);
                                             if (const Element tab = bus->waitFor(transcriptTab(), 5000)) bus->press(tab);
                                         });
        ASSERT_TRUE(heard) << "no line of each side while recording";
        ASSERT_TRUE(bus->press(end));
        ASSERT_TRUE(bus->waitFor(backButton(), 60000)) << "the stored meeting's page did not take the live page's place";
        // The written notes (not the service's draft): the note's template bar, a combo box named by
        // the template they were written with.
        Match written = Match::withRole(ATSPI_ROLE_COMBO_BOX);
        const QString changeHelp = text("mac.templates.note.change_help");
        written.where = [changeHelp](const Seen& seen) { return seen.element.description() == changeHelp; };
        written.what = QStringLiteral("the note's template bar");
        ASSERT_TRUE(bus->waitUntil([&] { return bus->find(written) && !bus->find(Match::named(text("mac.home.notes.checking"))); },
                                   90000, 150))
            << "the written notes did not show on the open page";
        meeting = held();
        ASSERT_FALSE(meeting.remoteId.isEmpty()) << "the meeting was not uploaded";
        ASSERT_FALSE(meeting.lines.isEmpty()) << "the meeting kept no line";
        stop(QStringLiteral("notes written"));
    }

    // A rendering holds the meeting's title, its notes (the typed note, the summary) and its transcript.
    static void expectHoldsTheMeeting(const QString& what, const QString& rendered, const Held& meeting) {
        const QString flat = QString(rendered).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        auto has = [&](const QString& part) {
            return flat.contains(QString(part).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed(),
                                 Qt::CaseInsensitive);
        };
        EXPECT_TRUE(has(meeting.title)) << what.toStdString() << " leaves out the title \"" << meeting.title.toStdString() << "\"";
        EXPECT_TRUE(has(kTypedNote)) << what.toStdString() << " leaves out the typed note";
        EXPECT_TRUE(has(strings::coreText("core.export.heading.summary"))) << what.toStdString() << " has no summary";
        if (!meeting.overview.isEmpty()) {
            EXPECT_TRUE(has(meeting.overview.left(40))) << what.toStdString() << " leaves out the notes' overview";
        }
        for (const QString& line : meeting.lines)
            EXPECT_TRUE(has(line)) << what.toStdString() << " leaves out the line \"" << line.toStdString() << '"';
    }
};

TEST_F(ShareScenario, ARecordedMeetingIsExportedCopiedAndSharedAndTheMenusWorkAfterAFailedExport) {
    Held meeting;
    record(meeting);
    if (HasFatalFailure()) return;


    // ---- 1. An export into a folder that cannot be written: an alert of its own, on the bus.
    beginScenario(QStringLiteral("1 failed export"));
    ASSERT_TRUE(makeDocumentsUnwritable());
    ASSERT_TRUE(exportAs("mac.export.format.markdown")) << "Export → Markdown… could not be chosen";
    ASSERT_TRUE(saveInTheDialog()) << "no save dialog (the desktop has no file chooser portal)";
    Match alert = Match::withRole(ATSPI_ROLE_ALERT);
    alert.where = [title = text("mac.export.failed_title")](const Seen& seen) { return seen.name == title; };
    alert.what = QStringLiteral("the export's failure alert");
    const Element shown = bus->waitFor(alert, 10000);
    ASSERT_TRUE(shown) << "no alert of the failed export on the accessibility bus";
    EXPECT_TRUE(bus->find(Match::button(text("common.ok")).within(alert))) << "the alert has no OK button";
    stop(QStringLiteral("export failure alert"));
    ASSERT_TRUE(bus->key(QStringLiteral("Escape")));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(alert); }, 5000)) << "Escape left the alert open";
    // Escape closed the alert alone: the meeting's page stays.
    EXPECT_FALSE(bus->waitUntil([&] { return !bus->find(backButton()); }, 1500)) << "Escape on the alert closed the meeting's page";
    ASSERT_TRUE(bus->find(backButton()));
    ASSERT_TRUE(makeDocumentsWritable());
    EXPECT_TRUE(documentsNow().isEmpty());
    endScenario(QStringLiteral("1 failed export"));

    // ---- 2. Each format through the menu, as it works after the failure.
    beginScenario(QStringLiteral("2 each format exported"));
    meeting = held();  // the title the notes may have given it meanwhile
    for (const auto& [key, extension] : {std::pair{"mac.export.format.markdown", "md"}, std::pair{"mac.export.format.plain_text", "txt"},
                                         std::pair{"mac.export.format.pdf", "pdf"}}) {
        const QStringList before = documentsNow();
        ASSERT_TRUE(exportAs(key)) << "Export → " << key << " could not be chosen";
        ASSERT_TRUE(saveInTheDialog()) << "no save dialog for " << extension;
        const QString file = exported(QString::fromLatin1(extension), before);
        ASSERT_FALSE(file.isEmpty()) << "no ." << extension << " file was written into " << documents.toStdString();
        QString rendered;
        if (QString::fromLatin1(extension) == QLatin1String("pdf")) {
            QProcess reader;
            reader.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
            ASSERT_TRUE(reader.waitForFinished(20000));
            EXPECT_EQ(reader.exitCode(), 0) << "pdftotext could not read the PDF";
            rendered = QString::fromUtf8(reader.readAllStandardOutput());
        } else {
            QFile read(file);
            ASSERT_TRUE(read.open(QIODevice::ReadOnly));
            rendered = QString::fromUtf8(read.readAll());
        }
        expectHoldsTheMeeting(QStringLiteral("the .%1 file").arg(QString::fromLatin1(extension)), rendered, meeting);
        EXPECT_FALSE(bus->find(alert)) << "an export failed: " << extension;
    }
    endScenario(QStringLiteral("2 each format exported"));

    // ---- 3. Copy as Markdown: the clipboard holds the notes too.
    beginScenario(QStringLiteral("3 copied as Markdown"));
    ASSERT_TRUE(copyAsMarkdown()) << "Export → Copy as Markdown could not be chosen";
    QString copied;
    EXPECT_TRUE(bus->waitUntil([&] { return (copied = pasted()).contains(kTypedNote); }, 10000, 200))
        << "the clipboard does not hold the copied meeting's notes: " << copied.left(400).toStdString();
    expectHoldsTheMeeting(QStringLiteral("the copied Markdown"), copied, meeting);
    endScenario(QStringLiteral("3 copied as Markdown"));

    // ---- 4. A share link of each scope: the service makes and lists one of each.
    beginScenario(QStringLiteral("4 share links of each scope"));
    // The link menu: its heading (8 up and down around one 13-pt line), the three copy items, then
    // the manage and recap items.
    const Match shareMenu = Match::button(text("mac.share.menu"));
    const int headingHeight = 8 + 17 + 8 + 3;
    const struct {
        const char* key;
        const char* scope;
        int index;
    } scopes[] = {{"mac.share.link.copy_notes", "note", 0},
                  {"mac.share.link.copy_transcript", "transcript", 1},
                  {"mac.share.link.copy_both", "note_and_transcript", 2}};
    for (const auto& s : scopes) {
        // The control reads its label again once the last copy is done (3 s after it, "Share").
        ASSERT_TRUE(bus->waitFor(shareMenu, 10000)) << "no Share menu of links on the recorded meeting's page";
        ASSERT_TRUE(chooseRows(shareMenu, {{text(s.key), headingHeight + rowMiddle(s.index)}}))
            << "the link item " << s.key << " could not be chosen";
        bool listed = false;
        EXPECT_TRUE(bus->waitUntil(
            [&] {
                for (const auto& link : member(member(serviceState(), "share_links"), meeting.remoteId.toStdString().c_str()))
                    listed = listed || (member(link, "scope") == s.scope && member(link, "status") == "active");
                return listed;
            },
            10000, 200))
            << "the service lists no link of the scope " << s.scope;
        const QString url = pasted();
        // A link on the development service's address, its port included.
        static const QRegularExpression served(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/s/\\w+$"));
        EXPECT_TRUE(served.match(url).hasMatch()) << "the clipboard holds no link to the service: " << url.toStdString();
    }
    int links = 0;
    for (const auto& link : member(member(serviceState(), "share_links"), meeting.remoteId.toStdString().c_str()))
        links += member(link, "status") == "active" ? 1 : 0;
    EXPECT_EQ(links, 3) << "one link of each scope, each made once";
    endScenario(QStringLiteral("4 share links of each scope"));

    // ---- 5. Home, after the failed export: the meeting's row opens its page.
    beginScenario(QStringLiteral("5 home row opens the meeting"));
    const Element back = bus->waitFor(backButton(), 5000);
    ASSERT_TRUE(back && bus->press(back));
    ASSERT_TRUE(bus->waitUntil([&] { return !bus->find(backButton()); }, 10000)) << "the meeting's page did not close";
    meeting = held();
    const QString rowTitle = meeting.title == strings::appText("mac.home.detail.untitled") ? text("mac.home.timeline.row.untitled")
                                                                                            : meeting.title;
    const Element row = bus->waitFor(Match::button(strings::format("mac.home.timeline.open_meeting", {rowTitle})), 20000);
    ASSERT_TRUE(row) << "the meeting has no row on Home";
    ASSERT_TRUE(bus->press(row));
    EXPECT_TRUE(bus->waitFor(backButton(), 10000)) << "the Home row did not open the meeting's page";
    EXPECT_TRUE(bus->waitFor(Match::button(text("mac.home.detail.actions.more_help")), 10000));
    endScenario(QStringLiteral("5 home row opens the meeting"));
}


// What a person means is what happens, on a recorded meeting (its own run, e2e_speaker_save_scenario_tests):
//  6. the far end's passage given to a typed name ("Someone else…", "Sam"), then to a workspace
//     member (Sam Lee): the passage names each at once, and the Markdown export names Sam Lee;
//  7. the whole meeting exported as Markdown, then its summary saved under the same name: the save
//     dialog asks before replacing it, and Cancel keeps the first file byte for byte;
//  8. a name typed into the dialog, then a typed absolute path: each file is there and holds the
//     meeting;
//  9. after a restart, the passage and the copied Markdown still name Sam Lee.
TEST_F(ShareScenario, DISABLED_ASpeakerIsNamedAndSavedFilesGoWhereThePersonSays) {
    Held meeting;
    record(meeting);
    if (HasFatalFailure()) return;
    const QString others = text("core.transcript.speaker.others");
    const QString someoneElse = text("mac.transcript.speaker_menu.someone_else");
    const QString member = QStringLiteral("Sam Lee");
    Match transcript = Match::named(text("mac.design.reading_tabs.transcript"));
    transcript.role = ATSPI_ROLE_PAGE_TAB;
    // A passage's speaker, given to a person through the picker: its speaker menu's Someone else…,
    // the name typed in the search field, then the row.
    auto giveTo = [&](const QString& speaker, const QString& query, const Match& row) {
        if (!chooseInMenu(Match::button(speaker), menuItem(someoneElse), 10000)) return false;
        const Element field = bus->waitFor(Match::field(text("mac.transcript.picker.search")), 10000);
        if (!field || !bus->type(field, query)) return false;
        const Element choice = bus->waitFor(row, 10000);
        return choice && bus->press(choice);
    };

    // ---- 6. A speaker named by a typed name, then by a workspace member.
    beginScenario(QStringLiteral("6 a speaker named"));
    const Element tab = bus->waitFor(transcript, 10000);
    ASSERT_TRUE(tab && bus->press(tab)) << "no transcript tab on the meeting's page";
    ASSERT_TRUE(bus->waitFor(Match::button(others), 10000)) << "no passage of the far end";
    ASSERT_TRUE(giveTo(others, QStringLiteral("Sam"), Match::button(strings::format("mac.transcript.picker.add", {"Sam"}))))
        << "the picker offered no Add for the typed name";
    EXPECT_TRUE(bus->waitFor(Match::button(QStringLiteral("Sam")), 15000)) << "the passage does not name Sam";
    stop(QStringLiteral("named Sam"));
    ASSERT_TRUE(giveTo(QStringLiteral("Sam"), QStringLiteral("Sam"), Match::button(member)))
        << "the picker does not offer the workspace member " << member.toStdString();
    EXPECT_TRUE(bus->waitFor(Match::button(member), 15000)) << "the passage does not name " << member.toStdString();
    // The store gives the passage's lines to the member (its write lands a moment after the page shows it).
    const auto linesOfMember = [&] {
        return database()
            ->fetchAll<QString>("SELECT t.id FROM transcript_segments t JOIN meeting_speakers s ON s.meeting_id = "
                                "t.meeting_id AND s.client_id = t.speaker_client_id WHERE t.meeting_id = ? AND s.name = ?",
                                meeting.id, member)
            .size();
    };
    EXPECT_TRUE(bus->waitUntil([&] { return linesOfMember() > 0; }, 10000))
        << "no line of the meeting is stored as " << member.toStdString() << "'s";
    endScenario(QStringLiteral("6 a speaker named"));

    // ---- 7. The summary saved under the whole meeting's name: asked first; Cancel keeps the file.
    beginScenario(QStringLiteral("7 replacing asks first"));
    QStringList before = documentsNow();
    ASSERT_TRUE(exportAs("mac.export.format.markdown"));
    ASSERT_TRUE(saveInTheDialog()) << "no save dialog for the Markdown";
    const QString whole = exported(QStringLiteral("md"), before);
    ASSERT_FALSE(whole.isEmpty()) << "no Markdown file was written";
    QFile first(whole);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = first.readAll();
    first.close();
    EXPECT_TRUE(QString::fromUtf8(firstBytes).contains(QStringLiteral(" ") + member + QStringLiteral(":**")))
        << "the Markdown does not name " << member.toStdString() << ": " << firstBytes.left(1500).toStdString();
    // The page says where it went.
    const QFileInfo wholeFile(whole);
    EXPECT_TRUE(bus->waitFor(Match::named(strings::format("mac.export.notice.saved", {wholeFile.fileName(), documents})), 10000))
        << "the page does not say where the file was saved";
    // The summary's own name is offered; the person types the first file's name instead.
    ASSERT_TRUE(chooseExportRow(text("mac.share.export.summary_markdown"), rowMiddle(3, 1))) << "no Summary as Markdown";
    QString offered;
    ASSERT_TRUE(typeInTheDialog(wholeFile.fileName(), &offered)) << "the save dialog's name field could not be typed in";
    EXPECT_EQ(offered, wholeFile.completeBaseName() + QLatin1Char(' ') + strings::coreText("core.export.filename.summary") +
                           QStringLiteral(".md"))
        << "the summary is offered under the whole meeting's name";
    Match asks = Match::withRole(ATSPI_ROLE_ALERT);
    asks.name = strings::format("mac.export.replace.title", {wholeFile.fileName()});
    const Element replace = bus->waitFor(asks, 10000);
    ASSERT_TRUE(replace) << "the dialog replaced the file without asking";
    stop(QStringLiteral("replace asked"));
    const Element cancel = bus->waitFor(Match::button(text("common.cancel")).within(asks), 5000);
    ASSERT_TRUE(cancel && bus->press(cancel));
    // Back in the dialog, which is cancelled too.
    Match dialogCancel = Match::button(QStringLiteral("Cancel"));
    dialogCancel.where = [](const Seen& seen) { return seen.element.isEnabled(); };
    ASSERT_TRUE(bus->waitFor(Match::button(QStringLiteral("Save")), 10000)) << "Cancel did not go back to the save dialog";
    const Element closeDialog = bus->waitFor(dialogCancel, 5000);
    ASSERT_TRUE(closeDialog && bus->press(closeDialog));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(Match::button(QStringLiteral("Save"))); }, 10000));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), firstBytes) << "the first file was changed";
    first.close();
    endScenario(QStringLiteral("7 replacing asks first"));

    // ---- 8. A typed name, then a typed absolute path: the files are there and hold the meeting.
    beginScenario(QStringLiteral("8 typed names honoured"));
    meeting = held();
    const QString notes = homePath() + QStringLiteral("/Notes");
    ASSERT_TRUE(QDir().mkpath(notes));
    const struct {
        const char* format;
        QString typed;
        QString file;
    } typings[] = {
        {"mac.export.format.markdown", QStringLiteral("Typed export"), documents + QStringLiteral("/Typed export.md")},
        {"mac.export.format.plain_text", notes + QStringLiteral("/typed.txt"), notes + QStringLiteral("/typed.txt")},
    };
    for (const auto& t : typings) {
        ASSERT_TRUE(exportAs(t.format)) << t.format;
        ASSERT_TRUE(typeInTheDialog(t.typed)) << "could not type " << t.typed.toStdString();
        EXPECT_TRUE(bus->waitUntil([&] { return QFileInfo::exists(t.file); }, 10000))
            << "no file at " << t.file.toStdString() << " for the typed " << t.typed.toStdString();
        QFile read(t.file);
        if (read.open(QIODevice::ReadOnly)) expectHoldsTheMeeting(t.file, QString::fromUtf8(read.readAll()), meeting);
    }
    endScenario(QStringLiteral("8 typed names honoured"));

    // ---- 9. After a restart: the passage and the copied Markdown still name the member.
    beginScenario(QStringLiteral("9 named after a restart"));
    quitAtTheEnd();
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start again";
    ASSERT_TRUE(bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 60000)) << "the next start is not signed in";
    const QString rowTitle = meeting.title == strings::appText("mac.home.detail.untitled") ? text("mac.home.timeline.row.untitled")
                                                                                            : meeting.title;
    const Match row = Match::button(strings::format("mac.home.timeline.open_meeting", {rowTitle}));
    ASSERT_TRUE(bus->waitFor(row, 30000)) << "the meeting is not listed on the next start";
    ASSERT_TRUE(pressUntil(row, [&] { return bool(bus->find(backButton())); }, 30000)) << "the meeting's page did not open";
    if (const Element again = bus->waitFor(transcript, 10000)) bus->press(again);
    EXPECT_TRUE(bus->waitFor(Match::button(member), 20000)) << "after a restart the passage does not name " << member.toStdString();
    ASSERT_TRUE(copyAsMarkdown()) << "Export → Copy as Markdown could not be chosen";
    QString copied;
    EXPECT_TRUE(bus->waitUntil([&] { return (copied = pasted()).contains(QStringLiteral(" ") + member + QStringLiteral(":**")); },
                               10000, 200))
        << "the copied Markdown does not name " << member.toStdString() << ": " << copied.left(1500).toStdString();
    EXPECT_TRUE(bus->waitFor(Match::named(text("mac.export.notice.copied")), 5000)) << "the page does not say it copied";
    endScenario(QStringLiteral("9 named after a restart"));
}

}  // namespace
