#include "ui/meeting/ExportMenuModel.h"
#include "ui/meeting/ShareControlModel.h"
#include "ui/meeting/ShareStandIns.h"

#include "core/Strings.h"
#include "diagnostics/RecordingAnalyticsClient.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace velto::ui::meeting {

using store::model::StoredMeeting;
namespace {

using accounts::MeetingAccess;
using accounts::model::PolicyFeature;

QString shareText(const char* key) { return core::strings::appText(key); }

PolicyFeature feature(bool available, std::optional<QString> message = std::nullopt) {
    PolicyFeature f;
    f.available = available;
    f.message = std::move(message);
    return f;
}

api::MeetingShareLink link(const char* status) {
    api::MeetingShareLink l;
    l.id = QUuid::createUuid().toString();
    l.status = QString::fromLatin1(status);
    return l;
}

struct ShareFixture {
    StandInMeetingSharing sharing;
    StandInPostingTargets targets;
    ShareControlModel control;
    StoredMeeting meeting;

    ShareFixture(bool cloud, bool published, MeetingAccess access, bool hasNote, bool postingTargets = true) {
        meeting.id = QUuid::createUuid();
        if (published) meeting.remoteId = QStringLiteral("R1");
        sharing.cloud = cloud;
        targets.any = postingTargets;
        control.setSharing(&sharing);
        control.setPostingTargets(&targets);
        control.setMeeting(meeting);
        control.setAccess(access);
        control.setHasNote(hasNote);
    }
};

TEST(ShareControl, DropdownHelpAndItemsByMeeting) {
    const QString limited = QStringLiteral("Sharing is off in this workspace.");
    const struct Case {
        const char* name;
        bool cloud, published;
        MeetingAccess access;
        bool hasNote, postingTargets;
        bool links, enabled, sendRecap;
        QString help;
    } cases[] = {
        {"local", false, true, MeetingAccess::own(), true, true, false, true, true, shareText("mac.share.file.help")},
        {"local without copy", false, false, MeetingAccess::own(), false, true, false, true, false, shareText("mac.share.file.help")},
        {"cloud", true, true, MeetingAccess::own(), false, true, true, true, false, shareText("mac.share.link.help")},
        {"cloud with note", true, true, MeetingAccess::own(), true, true, true, true, true, shareText("mac.share.link.help")},
        {"cloud with note, no posting target", true, true, MeetingAccess::own(), true, false, true, true, false,
         shareText("mac.share.link.help")},
        {"cloud with note, send_recap unavailable", true, true,
         MeetingAccess::cloud({{"share", feature(true)}, {"send_recap", feature(false)}}), true, true, true, true, false,
         shareText("mac.share.link.help")},
        {"unpublished", true, false, MeetingAccess::own(), true, true, true, false, true, shareText("mac.share.pending_help")},
        {"policy without share", true, true, MeetingAccess::cloud({{"send_recap", feature(true)}}), true, true, false,
         true, true, shareText("mac.share.file.help")},
        {"policy refusing share with a message", true, true, MeetingAccess::cloud({{"share", feature(false, limited)}}),
         true, true, false, true, false, limited},
    };
    for (const Case& c : cases) {
        ShareFixture f(c.cloud, c.published, c.access, c.hasNote, c.postingTargets);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.control.usesLinkDropdown(), c.links);
        if (c.links) {
            EXPECT_EQ(f.control.linkEnabled(), c.enabled);
            EXPECT_EQ(f.control.linkHelp(), c.help);
        } else {
            EXPECT_EQ(f.control.fileHelp(), c.help);
        }
        EXPECT_EQ(f.control.showsSendRecap(), c.sendRecap);
        EXPECT_EQ(f.control.hasNote(), c.hasNote) << "the note items follow the note";
    }
}

TEST(ShareControl, LabelFollowsTheSharingModelCopiedWinningOverBusy) {
    ShareFixture f(true, true, MeetingAccess::own(), true);
    int changes = 0;
    QObject::connect(&f.control, &ShareControlModel::changed, [&] { ++changes; });
    EXPECT_EQ(f.control.linkLabel(), shareText("mac.share.menu"));
    EXPECT_EQ(f.control.linkSymbol(), "link");
    f.sharing.set([](auto& s) { s.isBusy = true; });
    EXPECT_EQ(f.control.linkLabel(), shareText("mac.share.links.copying"));
    EXPECT_FALSE(f.control.linkEnabled());
    f.sharing.set([](auto& s) { s.copiedScope = ShareScope::note; });
    EXPECT_EQ(f.control.linkLabel(), shareText("mac.share.links.copied"));
    EXPECT_EQ(f.control.linkSymbol(), "checkmark.circle.fill");
    EXPECT_EQ(changes, 2);
    f.control.copyLink(2);
    EXPECT_EQ(f.sharing.copies, std::vector<ShareScope>{ShareScope::noteAndTranscript});
}

TEST(ShareControl, LinksLoadWhenShownAndAfterTheLinksSheetCloses) {
    ShareFixture f(true, true, MeetingAccess::own(), true);
    f.sharing.serviceLinks = QList<api::MeetingShareLink>{link("active"), link("revoked"), link("active")};
    EXPECT_FALSE(f.control.showsManage());
    f.control.dropdownShown();
    EXPECT_EQ(f.sharing.loads, 1);
    EXPECT_EQ(f.control.activeLinkCount(), 2) << "only active links count";
    EXPECT_TRUE(f.control.showsManage());

    f.control.manageLinks();
    EXPECT_TRUE(f.control.managingLinks());
    EXPECT_TRUE(f.control.sheetsHaveContent());
    f.sharing.serviceLinks = QList<api::MeetingShareLink>{link("revoked")};  // turned off in the sheet
    f.control.linksSheetClosed();
    EXPECT_FALSE(f.control.managingLinks());
    EXPECT_EQ(f.sharing.loads, 2);
    EXPECT_EQ(f.control.activeLinkCount(), 0);
    EXPECT_FALSE(f.control.showsManage());
}

TEST(ShareControl, TheFailureAlertClearsTheModelsFailure) {
    ShareFixture f(false, false, MeetingAccess::own(), false);
    f.control.shareFile();
    EXPECT_EQ(f.sharing.fileShares, 1);
    f.sharing.set([](auto& s) { s.failureText = QStringLiteral("The disk is full."); });
    ASSERT_TRUE(f.control.hasFailure());
    EXPECT_EQ(f.control.failure(), "The disk is full.");
    f.control.dismissFailure();
    EXPECT_FALSE(f.control.hasFailure());
    EXPECT_FALSE(f.sharing.failure());
}

class ScriptedClipboard final : public kit::TextClipboard {
public:
    bool accepts = true;
    int clears = 0;
    QStringList texts;
    void clear() override { ++clears; }
    bool putText(const QString& text) override {
        if (accepts) texts << text;
        return accepts;
    }
};

TEST(ShareControl, AFileNothingCouldShowIsSaidWithItsPathToCopy) {
    ShareFixture f(false, false, MeetingAccess::own(), false);
    ScriptedClipboard clipboard;
    f.control.setClipboard(&clipboard);
    EXPECT_FALSE(f.control.copyWrittenPath()) << "no file written yet";
    f.sharing.writesUnshown = QStringLiteral("/run/user/1000/Velto Share/A/Meeting.md");
    f.control.shareFile();
    ASSERT_TRUE(f.control.hasWrittenFile());
    EXPECT_EQ(f.control.writtenFile(), *f.sharing.writesUnshown);
    EXPECT_TRUE(f.control.copyWrittenPath());
    EXPECT_EQ(clipboard.texts, QStringList{*f.sharing.writesUnshown});
    EXPECT_EQ(clipboard.clears, 1);
    f.control.dismissWrittenFile();
    EXPECT_FALSE(f.control.hasWrittenFile());
    EXPECT_FALSE(f.sharing.writtenFile());
}

struct ExportFixture {
    std::shared_ptr<diagnostics::analytics::RecordingAnalyticsClient> analytics = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    StandInMeetingExporter exporter;
    ScriptedClipboard clipboard;
    ExportMenuModel menu;

    explicit ExportFixture(bool hasNote) {
        diagnostics::analytics::setEnvironment({analytics, [](const char* name) -> std::optional<QString> {
                                       if (std::string(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("key");
                                       return std::nullopt;
                                   }});
        diagnostics::analytics::configureAnalytics();
        analytics->calls.clear();
        menu.setExporter(&exporter);
        menu.setClipboard(&clipboard);
        menu.setHasNote(hasNote);
    }
    ~ExportFixture() {
        diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(),
                                   [](const char*) { return std::optional<QString>(); }});
    }
    [[nodiscard]] std::vector<nlohmann::json> exportsRecorded() const {
        std::vector<nlohmann::json> found;
        for (const auto& call : analytics->of(QStringLiteral("capture")))
            if (call.name == QStringLiteral("notes_exported")) found.push_back(call.properties);
        return found;
    }
};

TEST(ExportMenu, ScopesFollowTheNote) {
    using E = StandInMeetingExporter::Export;
    using F = ExportFormat;
    using S = ExportScope;
    ExportFixture withNote(true);
    for (int format = 0; format < 3; ++format) withNote.menu.exportFormat(format);
    withNote.menu.exportSummaryMarkdown();
    withNote.menu.exportTranscriptMarkdown();
    EXPECT_EQ(withNote.exporter.exports, (std::vector<E>{{F::markdown, S::both}, {F::plainText, S::both}, {F::pdf, S::both},
                                                         {F::markdown, S::note}, {F::markdown, S::transcript}}));
    EXPECT_EQ(withNote.menu.formatTitles(), (QStringList{shareText("mac.export.format.markdown"), shareText("mac.export.format.plain_text"),
                                                         shareText("mac.export.format.pdf")}));

    ExportFixture withoutNote(false);
    withoutNote.menu.exportFormat(2);
    withoutNote.menu.exportSummaryMarkdown();  // hidden without a note
    EXPECT_EQ(withoutNote.exporter.exports, (std::vector<E>{{F::pdf, S::transcript}}));
    EXPECT_TRUE(withoutNote.menu.copy());
    EXPECT_EQ(withoutNote.exporter.markdownScopes, std::vector<S>{S::transcript});

    // Notes the store holds when the rendering is made count, though the page had none when it
    // loaded: written since, or typed into the meeting.
    withoutNote.exporter.storeHoldsNotes = true;
    EXPECT_TRUE(withoutNote.menu.copy());
    EXPECT_EQ(withoutNote.exporter.markdownScopes.back(), S::both);
    withoutNote.menu.exportFormat(0);
    EXPECT_EQ(withoutNote.exporter.exports.back(), (E{F::markdown, S::both}));
}

TEST(ExportMenu, ACopyIsRecordedOnlyWhenTheClipboardTookIt) {
    ExportFixture f(true);
    f.clipboard.accepts = false;
    EXPECT_FALSE(f.menu.copy());
    EXPECT_EQ(f.clipboard.clears, 1);
    EXPECT_TRUE(f.exportsRecorded().empty());
    EXPECT_FALSE(f.menu.hasFailure()) << "a refused copy shows nothing";

    f.clipboard.accepts = true;
    EXPECT_TRUE(f.menu.copy());
    EXPECT_EQ(f.clipboard.texts, QStringList{f.exporter.markdown});
    EXPECT_EQ(f.exporter.markdownScopes.back(), ExportScope::both);
    const auto recorded = f.exportsRecorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["destination"], "copy");
}

// The page tells what its export or copy did: the file's name and folder, the folder to show (or
// that nothing could show it) and the path to copy. Another page's export is not told here.
TEST(ExportMenu, AWrittenFileAndACopyAreToldWithTheFolderToShowAndThePathToCopy) {
    ExportFixture f(true);
    ExportMenuModel otherPage;
    otherPage.setExporter(&f.exporter);
    QStringList shown;
    bool shows = true;
    f.menu.setShowFiles([&](const QStringList& paths) {
        shown = paths;
        return shows;
    });
    const QString path = QStringLiteral("/home/dana/Documents/Planning 2025-03-04 Summary.md");
    f.exporter.writes = path;
    f.menu.exportSummaryMarkdown();
    f.menu.exportTranscriptMarkdown();
    f.menu.exportFormat(0);
    EXPECT_EQ(f.exporter.namedForPart, (std::vector<bool>{true, true, false})) << "the parts are offered under their own names";
    EXPECT_EQ(f.menu.notice(), core::strings::appFormat("mac.export.notice.saved", {"Planning 2025-03-04 Summary.md", "/home/dana/Documents"}));
    EXPECT_EQ(f.menu.noticePath(), path);
    EXPECT_TRUE(otherPage.notice().isEmpty());

    f.menu.showNoticeFolder();
    EXPECT_EQ(shown, QStringList{path});
    EXPECT_EQ(f.menu.noticePath(), path);
    shows = false;
    f.menu.showNoticeFolder();
    EXPECT_EQ(f.menu.notice(), core::strings::appFormat("mac.export.notice.no_file_manager", {path}));
    EXPECT_TRUE(f.menu.copyNoticePath());
    EXPECT_EQ(f.clipboard.texts.back(), path);
    EXPECT_EQ(f.menu.notice(), core::strings::appFormat("mac.export.notice.path_copied", {path}));

    EXPECT_TRUE(f.menu.copy());
    EXPECT_EQ(f.menu.notice(), shareText("mac.export.notice.copied"));
    EXPECT_TRUE(f.menu.noticePath().isEmpty());
    f.menu.dismissNotice();
    EXPECT_TRUE(f.menu.notice().isEmpty());
}

TEST(ExportMenu, AFailedExportShowsItsAlertUntilDismissed) {
    ExportFixture f(true);
    int changes = 0;
    QObject::connect(&f.menu, &ExportMenuModel::failureChanged, [&] { ++changes; });
    f.exporter.failWith = shareText("mac.export.pdf_layout_failed");
    f.menu.exportFormat(2);
    ASSERT_TRUE(f.menu.hasFailure());
    EXPECT_EQ(f.menu.failure(), shareText("mac.export.pdf_layout_failed"));
    EXPECT_EQ(changes, 1);
    f.menu.dismissFailure();
    EXPECT_FALSE(f.menu.hasFailure());
    EXPECT_FALSE(f.exporter.failure()) << "dismissing clears the exporter's failure";
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace velto::ui::meeting
