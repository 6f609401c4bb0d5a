// The exporter over a temporary library and fake file locations: where the file goes and what it
// holds, replacing, the save dialog's absence, the names of untitled meetings and the PDF's pages.
#include "export/MeetingExporter.h"

#include "core/Strings.h"
#include "notes/templates/TemplateStore.h"
#include "platform/files/FileLocations.h"
#include "store/LibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using velto::exporting::ExportScope;
using velto::exporting::MeetingExporter;
using Format = MeetingExporter::Format;

namespace {

class NoDialogLocations final : public platform::files::FileLocations {
public:
    bool showItems(const QStringList&) override { return false; }
    QCoro::Task<std::optional<QString>> chooseSaveFile(platform::files::SaveRequest) override {
        throw platform::files::NoSaveDialog();
        co_return std::nullopt;
    }
};

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pdfPages(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++count;
    return count;
}

class MeetingExporterTest : public LibraryTest {
protected:
    notes::templates::TemplateStore templates{nullptr};
    platform::files::FakeFileLocations files;
    MeetingExporter exporter{*library, templates, files};
    const QString target = temp.file(QStringLiteral("out/exported"));

    void SetUp() override {
        library->setOwnerId(QStringLiteral("u1"));
        QDir().mkpath(temp.file(QStringLiteral("out")));
        files.answer = target;
    }

    StoredMeeting stored(const char* title, int lines) {
        StoredMeeting m = meeting(title);
        m.endedAt = m.startedAt.addSecs(600);
        library->insertMeeting(m);
        std::vector<TranscriptSegment> segments;
        for (int i = 0; i < lines; ++i)
            segments.push_back(line(QStringLiteral("Line %1 of the meeting, said at length.").arg(i).toUtf8().constData(), i * 3.0));
        complete(m, segments);
        return m;
    }

    void run(const StoredMeeting& m, Format format, ExportScope scope) {
        QCoro::waitFor(exporter.exportMeeting(m, format, scope));
    }
};

TEST_F(MeetingExporterTest, WritesEachFormatWhereTheUserChoseReplacingWhatWasThere) {
    const StoredMeeting m = stored("Planning", 3);
    write([&](store::Database& d) {
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at, finalized) VALUES (?, 'My notebook', 'd', 1)",
                  m.id.toString(QUuid::WithoutBraces).toUpper());
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES (?, ?, "
                  "'note', 4, 'Mine', '2025-03-04 09:00:00.000')",
                  ids::upper(ids::newUuid()), ids::upper(m.id));
    });
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    run(m, Format::markdown, ExportScope::both);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].suggestedName, QStringLiteral("Planning 2025-03-04.md"));
    EXPECT_EQ(files.requests[0].patterns, MeetingExporter::filterPatterns(Format::markdown));
    const QString markdown = exporter.markdownText(m, ExportScope::both);
    EXPECT_TRUE(markdown.contains(QStringLiteral("My notebook")));
    EXPECT_TRUE(markdown.contains(QStringLiteral("- **00:04** Mine")));
    EXPECT_TRUE(markdown.contains(QStringLiteral("Line 2 of the meeting")));
    EXPECT_EQ(contents(target), markdown.toUtf8());

    run(m, Format::plainText, ExportScope::transcript);
    const QByteArray plain = contents(target);
    EXPECT_TRUE(plain.startsWith("Planning\n========\n"));
    EXPECT_FALSE(plain.contains("My notebook"));
    EXPECT_EQ(QDir(temp.file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("exported")});
    EXPECT_EQ(exporter.failure(), std::nullopt);
}

TEST_F(MeetingExporterTest, NoSaveDialogIsTheFailureAndTheNextExportClearsIt) {
    const StoredMeeting m = stored("Planning", 1);
    NoDialogLocations none;
    MeetingExporter blind(*library, templates, none);
    QSignalSpy changes(&blind, &MeetingExporter::failureChanged);
    QCoro::waitFor(blind.exportMeeting(m, Format::pdf, ExportScope::both));
    EXPECT_EQ(blind.failure(), strings::appText("mac.export.no_save_dialog"));
    EXPECT_EQ(changes.count(), 1);

    // Cancelled: nothing written, no failure.
    files.answer.reset();
    run(m, Format::markdown, ExportScope::both);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(exporter.failure(), std::nullopt);
    // A place that cannot be written: the write's message.
    files.answer = temp.file(QStringLiteral("missing/folder/file.md"));
    run(m, Format::markdown, ExportScope::both);
    EXPECT_TRUE(exporter.failure().has_value());
}

TEST_F(MeetingExporterTest, UntitledMeetingsAreNamedByTheirDisplayTitle) {
    StoredMeeting voice = stored(nullptr, 1);
    voice.kind = MeetingKind::voiceNote;
    run(voice, Format::markdown, ExportScope::transcript);
    const StoredMeeting plainMeeting = stored(nullptr, 1);
    run(plainMeeting, Format::plainText, ExportScope::transcript);
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_EQ(files.requests[0].suggestedName, strings::appText("mac.recording.voice_note_title") + " 2025-03-04.md");
    EXPECT_EQ(files.requests[1].suggestedName, strings::appText("mac.home.detail.untitled") + " 2025-03-04.txt");
    EXPECT_TRUE(contents(target).startsWith(strings::appText("mac.home.detail.untitled").toUtf8() + '\n'));
}

TEST_F(MeetingExporterTest, TheNotesTemplateSectionsComeFromTheStoreWhenItHoldsTheTemplate) {
    const StoredMeeting m = stored("Planning", 0);
    MeetingNote note;
    note.overview = QStringLiteral("o");
    note.modelId = QStringLiteral("m");
    note.generatedAt = m.endedAt;
    note.templateSummary = NoteTemplateSummary{QStringLiteral("tpl_x"), QStringLiteral("X"), {}, {}, QStringLiteral("x"), false};
    for (const char* section : {"Later", "First"}) {
        MeetingNote::Item item;
        item.id = QString::fromLatin1(section);
        item.text = QStringLiteral("in ") + QString::fromLatin1(section);
        item.section = QString::fromLatin1(section);
        note.items.push_back(item);
    }
    library->storeNote(note, m.id, true);
    // Not loaded: the items' own order of first use.
    QString md = exporter.markdownText(m, ExportScope::note);
    EXPECT_LT(md.indexOf("## Later"), md.indexOf("## First"));
    api::NoteTemplate known;
    known.id = QStringLiteral("tpl_x");
    known.sections = {{QStringLiteral("s1"), QStringLiteral("First"), {}}, {QStringLiteral("s2"), QStringLiteral("Later"), {}}};
    templates.templatesModel()->replace({known});
    md = exporter.markdownText(m, ExportScope::note);
    EXPECT_LT(md.indexOf("## First"), md.indexOf("## Later"));
}

// Each kind of export offers its own name, so that saving the summary does not offer to replace
// the whole meeting's file; the PDF carries the meeting's title for readers to show.
TEST_F(MeetingExporterTest, EachKindOffersItsOwnNameAndThePdfCarriesTheTitle) {
    const StoredMeeting m = stored("Hiring sync", 2);
    const struct {
        Format format;
        ExportScope scope;
        bool namedForPart;
        const char* name;
    } kinds[] = {
        {Format::markdown, ExportScope::both, false, "Hiring sync 2025-03-04.md"},
        {Format::markdown, ExportScope::note, true, "Hiring sync 2025-03-04 Summary.md"},
        {Format::markdown, ExportScope::transcript, true, "Hiring sync 2025-03-04 Transcript.md"},
        {Format::markdown, ExportScope::transcript, false, "Hiring sync 2025-03-04.md"},
        {Format::pdf, ExportScope::both, false, "Hiring sync 2025-03-04.pdf"},
    };
    for (const auto& kind : kinds) {
        files.requests.clear();
        QCoro::waitFor(exporter.exportMeeting(m, kind.format, kind.scope, kind.namedForPart));
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].suggestedName.toStdString(), kind.name);
    }
    // The last was the PDF: its document information names the meeting (as UTF-16, big-endian).
    QByteArray title("\xfe\xff", 2);
    for (const QChar c : QStringLiteral("Hiring sync")) title += char(c.unicode() >> 8), title += char(c.unicode() & 0xff);
    EXPECT_TRUE(contents(target).contains("/Title (" + title + ")")) << contents(target).left(2000).toStdString();
}

TEST_F(MeetingExporterTest, APdfHasTheA4PagesItsTextNeeds) {
    const StoredMeeting headOnly = stored("Short", 0);
    run(headOnly, Format::pdf, ExportScope::both);
    const QByteArray one = contents(target);
    ASSERT_TRUE(one.startsWith("%PDF")) << exporter.failure().value_or(QString()).toStdString();
    EXPECT_EQ(pdfPages(one), 1);
    EXPECT_TRUE(one.contains("595") && one.contains("842"));

    run(stored("Long", 300), Format::pdf, ExportScope::transcript);
    const int pages = pdfPages(contents(target));
    run(stored("Longer", 600), Format::pdf, ExportScope::transcript);
    const int twice = pdfPages(contents(target));
    // About 40 lines of 11 pt fit the 730 pt frame.
    EXPECT_GE(pages, 5);
    EXPECT_LE(pages, 12);
    EXPECT_GE(twice, 2 * pages - 1);
    EXPECT_LE(twice, 2 * pages + 1);
}

}  // namespace
