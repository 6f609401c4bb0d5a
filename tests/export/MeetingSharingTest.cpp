// The sharing model over the fake service and fake time: the link guard, reusing and making
// links, one copy at a time, the copied mark, the kept list, and the Markdown file's folder.
#include "export/MeetingSharing.h"

#include "core/Strings.h"
#include "export/ShareLinkService.h"
#include "platform/files/FileLocations.h"
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <utime.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using namespace std::chrono_literals;
using velto::exporting::MeetingSharing;
using Scope = api::MeetingShareLink::Scope;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json link(const char* id, const char* scope, const char* status = "active", bool expires = false, bool url = true) {
    json l{{"id", id}, {"scope", scope}, {"status", status}, {"created_at", "2025-03-04T09:00:00Z"}};
    l["expires_at"] = expires ? json("2025-04-01T00:00:00Z") : json(nullptr);
    if (url) l["url"] = std::string("http://127.0.0.1/s/") + id;
    return l;
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

class MeetingSharingTest : public LibraryTest {
protected:
    FakeServiceClient fake;
    platform::files::FakeFileLocations files;
    std::vector<QString> clipboard;
    bool clipboardTakes = true;
    MeetingSharing sharing{*library, std::make_shared<exporting::ClientShareLinks>(fake.client), nullptr,
                           MeetingSharing::Environment{&clock, &files,
                                                       [this](const QString& text) {
                                                           if (!clipboardTakes) return false;
                                                           clipboard.push_back(text);
                                                           return true;
                                                       },
                                                       temp.file(QStringLiteral("run/Velto Share"))}};
    StoredMeeting cloud;

    void SetUp() override {
        ASSERT_TRUE(fake.listening());
        fake.signIn();
        library->setOwnerId(QStringLiteral("u1"));
        cloud = meeting("Planning");
        cloud.remoteId = QStringLiteral("R1");
        library->insertMeeting(cloud);
        write([&](store::Database& d) {
            store::MeetingLibrary::markCloud(d, cloud.id);
            store::MeetingLibrary::setRemoteId(d, QStringLiteral("R1"), cloud.id);
        });
    }
    json& serviceLinks() { return fake.service.state["share_links"]["R1"]; }
    int requests(const char* method) {
        int n = 0;
        for (const auto& r : fake.service.http().requests())
            if (r.method == method && r.path.contains(QStringLiteral("share-links"))) ++n;
        return n;
    }
    void copy(Scope scope, const StoredMeeting* m = nullptr) { QCoro::waitFor(sharing.copyLink(m ? *m : cloud, scope)); }
};

TEST_F(MeetingSharingTest, AReusableLinkIsActiveOfTheScopeWithoutExpiryAndWithAnAddress) {
    serviceLinks() = json::array({link("exp", "note", "active", true), link("off", "note", "revoked"),
                                  link("nourl", "note", "active", false, false), link("both", "note_and_transcript")});
    copy(Scope::note);
    ASSERT_EQ(requests("POST"), 1);  // none qualified: a new one
    const QString made = QString::fromStdString(serviceLinks().back()["url"].get<std::string>());
    EXPECT_EQ(clipboard, std::vector<QString>{made});
    EXPECT_EQ(sharing.copied(), Scope::note);

    copy(Scope::note);  // the new link is reused
    EXPECT_EQ(requests("POST"), 1);
    copy(Scope::noteAndTranscript);  // "both" is reused; a note link never is
    EXPECT_EQ(requests("POST"), 1);
    EXPECT_EQ(clipboard.back(), QStringLiteral("http://127.0.0.1/s/both"));
    EXPECT_EQ(sharing.failure(), std::nullopt);
}

TEST_F(MeetingSharingTest, AfterACopyTheKeptListStartsWithTheCopiedLinkOnce) {
    serviceLinks() = json::array({link("a", "transcript", "revoked"), link("b", "transcript"), link("c", "note")});
    QCoro::waitFor(sharing.loadLinks(cloud));
    ASSERT_EQ(sharing.links(cloud.id).size(), 3u);
    copy(Scope::transcript);
    std::vector<QString> ids;
    for (const auto& l : sharing.links(cloud.id)) ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<QString>{"b", "a", "c"}));

    // Nothing kept before: the copied link alone.
    StoredMeeting other = meeting("Other");
    other.remoteId = QStringLiteral("R2");
    library->insertMeeting(other);
    write([&](store::Database& d) { store::MeetingLibrary::markCloud(d, other.id); });
    copy(Scope::note, &other);
    ASSERT_EQ(sharing.links(other.id).size(), 1u);
}

TEST_F(MeetingSharingTest, ACopyWhileOneRunsSendsNothing) {
    serviceLinks() = json::array({link("b", "transcript")});
    auto first = sharing.copyLink(cloud, Scope::transcript);
    EXPECT_TRUE(sharing.busy());
    const int before = requests("GET");
    QCoro::waitFor(sharing.copyLink(cloud, Scope::note));
    EXPECT_EQ(requests("GET") + requests("POST"), before);
    QCoro::waitFor(first);
    EXPECT_FALSE(sharing.busy());
    EXPECT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(requests("POST"), 0);
}

TEST_F(MeetingSharingTest, ANewLinkWithoutAnAddressIsAFailureAndLeavesTheClipboardAlone) {
    fake.service.http().script("POST", fake.service.v1(QStringLiteral("meetings/R1/share-links")),
                               HttpResponse::data(link("x", "note", "active", false, false), 201));
    copy(Scope::note);
    EXPECT_EQ(sharing.failure(), strings::appText("mac.export.share.no_web_address"));
    EXPECT_TRUE(clipboard.empty());
    EXPECT_FALSE(sharing.busy());
    EXPECT_EQ(sharing.copied(), std::nullopt);

    // A failing service call: its message; a refusing clipboard: no message, nothing copied.
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings/R1/share-links")),
                               HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Down")));
    copy(Scope::note);
    EXPECT_TRUE(sharing.failure().has_value());
    EXPECT_NE(sharing.failure(), strings::appText("mac.export.share.no_web_address"));
    serviceLinks() = json::array({link("b", "note")});
    clipboardTakes = false;
    copy(Scope::note);
    EXPECT_EQ(sharing.failure(), std::nullopt);
    EXPECT_EQ(sharing.copied(), std::nullopt);
    EXPECT_TRUE(sharing.links(cloud.id).empty());
}

TEST_F(MeetingSharingTest, CopiedClearsThreeSecondsAfterTheLastCopy) {
    serviceLinks() = json::array({link("b", "note"), link("c", "transcript")});
    copy(Scope::note);
    clock.advance(2s);
    copy(Scope::transcript);
    clock.advance(2s);
    EXPECT_EQ(sharing.copied(), Scope::transcript);  // the first reset was cancelled
    clock.advance(1s);
    EXPECT_EQ(sharing.copied(), std::nullopt);
}

TEST_F(MeetingSharingTest, ALocalMeetingOrOneWithoutARemoteIdHasNoLinks) {
    StoredMeeting local = meeting("Local");
    local.remoteId = QStringLiteral("R9");  // a remote id, but not a cloud meeting
    library->insertMeeting(local);
    StoredMeeting unpublished = cloud;
    unpublished.remoteId.reset();
    for (const StoredMeeting* m : {&local, &unpublished}) {
        QCoro::waitFor(sharing.loadLinks(*m));
        copy(Scope::note, m);
    }
    EXPECT_EQ(requests("GET") + requests("POST"), 0);
    EXPECT_EQ(sharing.failure(), std::nullopt);
    EXPECT_FALSE(sharing.busy());
}

TEST_F(MeetingSharingTest, SharedFilesAreTheOwnersOnlyInFoldersOfTheirOwnAndOldOnesGo) {
    complete(cloud, {line("Hello there")});
    const QString root = sharing.shareFolder();
    // A share folder of two days ago, and another folder that is not a share's.
    const QString old = root + QStringLiteral("/6F1C2A3B-0000-4000-8000-000000000001");
    ASSERT_TRUE(QDir().mkpath(old));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/keep")));
    const qint64 twoDaysAgo = clock.now().addDays(-2).toSecsSinceEpoch();
    struct utimbuf times {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &times), 0);

    sharing.shareFile(cloud);
    ASSERT_EQ(files.shown.size(), 1u);
    const QString first = files.shown[0].value(0);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/keep")));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Planning 2025-03-04.md"));
    EXPECT_EQ(modeOf(root), 0700);
    EXPECT_EQ(modeOf(QFileInfo(first).absolutePath()), 0700);
    EXPECT_EQ(modeOf(first), 0600);
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Hello there"));
    EXPECT_FALSE(text.contains("## Summary"));

    // A second share: a second folder; a notebook text makes it cover both.
    write([&](store::Database& d) {
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at, finalized) VALUES (?, '', 'd', 1)",
                  cloud.id.toString(QUuid::WithoutBraces).toUpper());
    });
    const QString second = sharing.shareText(cloud);
    EXPECT_NE(QFileInfo(second).absolutePath(), QFileInfo(first).absolutePath());
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(MeetingSharingTest, AFileNothingCouldShowIsKeptAsWrittenUntilCleared) {
    complete(cloud, {line("Hello there")});
    int changes = 0;
    QObject::connect(&sharing, &MeetingSharing::changed, [&] { ++changes; });
    sharing.shareFile(cloud);
    EXPECT_FALSE(sharing.writtenFile()) << "the file manager showed it";

    files.shows = false;
    sharing.shareFile(cloud);
    ASSERT_TRUE(sharing.writtenFile());
    EXPECT_EQ(*sharing.writtenFile(), files.shown.back().value(0));
    EXPECT_TRUE(QFileInfo(*sharing.writtenFile()).isFile());
    EXPECT_EQ(sharing.failure(), std::nullopt);
    const int before = changes;
    // The next share starts afresh; clearing ends it.
    files.shows = true;
    sharing.shareFile(cloud);
    EXPECT_FALSE(sharing.writtenFile());
    EXPECT_GT(changes, before);
    files.shows = false;
    sharing.shareFile(cloud);
    sharing.clearWrittenFile();
    EXPECT_FALSE(sharing.writtenFile());
}

TEST_F(MeetingSharingTest, ShareFolderDefaultsToTheRuntimeFolder) {
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", temp.path().toUtf8());
    MeetingSharing fresh(*library, nullptr, nullptr, {});
    qputenv("XDG_RUNTIME_DIR", before);
    EXPECT_EQ(fresh.shareFolder(), temp.path() + QStringLiteral("/Velto Share"));
    EXPECT_FALSE(fresh.shareFolder().startsWith(QDir::tempPath() + QStringLiteral("/Velto Share")));
}

}  // namespace
