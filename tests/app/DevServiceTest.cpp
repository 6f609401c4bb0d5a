// The development service of `make run`: the seed gives the demo account its workspaces, members,
// meetings and soon-starting events; the state file (owner-only) brings every session back.
#include "fakes/FakeVeltoService.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace velto;

namespace {
nlohmann::json seed() {
    QFile file(QStringLiteral(VELTO_SOURCE_DIR) + QStringLiteral("/resources/dev/seed.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return nlohmann::json::parse(file.readAll().toStdString());
}
// Starts the program on the development seed and a state file; its first line (the root URL), or
// empty when it did not start.
QString startProgram(QProcess& service, const QString& state) {
    service.start(QStringLiteral(VELTO_FAKE_SERVICE),
                  {"--port", "0", "--seed", QStringLiteral(VELTO_SOURCE_DIR) + "/resources/dev/seed.json", "--state", state});
    if (!service.waitForStarted(5000)) return {};
    QByteArray out;
    test::spinUntil([&] {
        out += service.readAllStandardOutput();
        return out.contains('\n');
    }, 10000);
    return QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}
// One request to the program's API under `root`: a POST of `body`, or a GET without one.
// Redirects are not followed (the sign-in pages answer with one back to the application).
struct Answer {
    int status = 0;
    QString location;
    QByteArray body;
    nlohmann::json json() const { return nlohmann::json::parse(body.toStdString(), nullptr, false); }
};
Answer call(QNetworkAccessManager& network, const QString& root, const QString& path, const QByteArray& body = {},
            const QString& token = {}) {
    QNetworkRequest request(QUrl(root + QStringLiteral("/v1/") + path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = body.isEmpty() ? network.get(request) : network.post(request, body);
    test::spinUntil([reply] { return reply->isFinished(); }, 5000);
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  QString::fromUtf8(reply->rawHeader("Location")), reply->readAll()};
    reply->deleteLater();
    return answer;
}
// A page of the program outside its API (a shared link as a browser opens it).
Answer open(QNetworkAccessManager& network, const QString& url) {
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    test::spinUntil([reply] { return reply->isFinished(); }, 5000);
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), {}, reply->readAll()};
    reply->deleteLater();
    return answer;
}
// The demo user's access token from a password sign-in; empty when it fails.
QString demoSession(QNetworkAccessManager& network, const QString& root) {
    const auto signedIn = call(network, root, QStringLiteral("auth/login"), R"({"email":"demo@velto.test","password":"any"})");
    EXPECT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    return QString::fromStdString(signedIn.json()["data"].value("access_token", ""));
}
}  // namespace

TEST(DevService, TheSeedAndTheStateCarryTheDemoAccountAcrossStarts) {
    fakes::FakeVeltoService first;
    first.applySeed(seed());
    fakes::FakeUser* demo = first.userByEmail(QStringLiteral("demo@velto.test"));
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(first.userByEmail(QStringLiteral("sam@velto.test")), nullptr) << "another member";
    EXPECT_EQ(first.accountState(demo->id)["organization"]["name"], "Northwind Team");
    const auto& organizations = first.state["organizations"];
    ASSERT_EQ(organizations.size(), 3u);
    EXPECT_EQ(organizations[0]["kind"], "personal");
    EXPECT_EQ(organizations[1]["kind"], "team");
    EXPECT_EQ(organizations[2]["kind"], "team") << "a second team to switch to";
    EXPECT_GT(first.state["members"].size(), 60u) << "more members than one page";
    const auto& roles = first.state["roles"];
    EXPECT_TRUE(std::any_of(roles.begin(), roles.end(), [](const auto& r) { return r.value("grantable", true) == false; }));
    EXPECT_FALSE(first.state["workspace_meetings"].empty());
    for (const auto& event : first.state["calendar_events"]) {
        const QDateTime start = QDateTime::fromString(QString::fromStdString(event["start_at"]), Qt::ISODate);
        EXPECT_GT(start, QDateTime::currentDateTimeUtc()) << "seeded events are soon";
        EXPECT_LE(start, QDateTime::currentDateTimeUtc().addSecs(24 * 3600));  // the last one a day ahead, to the second
    }

    const auto tokens = first.issueTokens(demo->id);
    fakes::FakeVeltoService second;
    second.restore(first.snapshot());
    EXPECT_EQ(second.userForRefreshToken(tokens.refreshToken), demo->id);
    EXPECT_EQ(second.userForAccessToken(tokens.accessToken), demo->id);
    EXPECT_EQ(second.state["workspace_meetings"], first.state["workspace_meetings"]);
    EXPECT_NE(second.issueTokens(demo->id).refreshToken, tokens.refreshToken) << "new sessions do not repeat old ones";
}

TEST(DevService, TheSeededFoldersHoldTheSeedsOwnMeetingsAndSeries) {
    const auto all = seed();
    const auto& folders = all["folders"];
    std::map<std::string, nlohmann::json> meetings;
    for (const auto& meeting : folders["meetings"]) meetings[meeting["id"]] = meeting;
    for (const auto& folder : folders["folders"])
        for (const auto& id : folder["meeting_ids"]) EXPECT_TRUE(meetings.count(id)) << folder["id"] << " files " << id;
    std::set<std::string> series;
    for (const auto& meeting : all["workspace_meetings"]) {
        ASSERT_TRUE(meetings.count(meeting["id"])) << meeting["id"] << " is in no folder's list";
        EXPECT_EQ(meetings[meeting["id"]]["title"], meeting["title"]);
        EXPECT_EQ(meetings[meeting["id"]]["started_at"], meeting["started_at"]);
        if (meeting.contains("series_uid")) series.insert(meeting["series_uid"]);
    }
    std::set<std::string> events;
    for (const auto& event : all["calendar_events"])
        if (event.contains("ical_uid")) events.insert(event["ical_uid"]);
    int followed = 0;
    for (const auto& folder : folders["folders"])
        for (const auto& uid : folder.value("calendar_uids", nlohmann::json::array())) {
            ++followed;
            EXPECT_TRUE(series.count(uid) && events.count(uid)) << uid << " is no seeded meeting's and event's series";
        }
    EXPECT_GT(followed, 0);
}

TEST(DevService, TheProgramKeepsItsStateOwnerOnlyAndSavesWhenStopped) {
    test::TempDir temp;
    const QString state = temp.file("state.json");
    QProcess service;
    EXPECT_TRUE(startProgram(service, state).startsWith("http://127.0.0.1:"));
    ASSERT_TRUE(test::spinUntil([&] { return QFileInfo::exists(state); }, 5000));
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(5000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(QFileInfo(state).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = nlohmann::json::parse(file.readAll().toStdString());
    EXPECT_EQ(saved["users"].size(), 5u);  // the seed's users
}

// Every sign-in road of `make run` completes against the program: the browser's start pages send
// it back to the application's scheme with a code, the seeded single-sign-on domain is known, and
// the seeded user with a second step completes it with its recovery code.
TEST(DevService, TheProgramServesEveryBrowserSignInAndTheSecondStep) {
    test::TempDir temp;
    QProcess service;
    const QString root = startProgram(service, temp.file("state.json"));
    ASSERT_FALSE(root.isEmpty());
    QNetworkAccessManager network;
    const auto fetch = [&](const QString& path, const QByteArray& body = {}) { return call(network, root, path, body); };
    const QString query = QStringLiteral("?client=linux&code_challenge=abc&code_challenge_method=S256&lang=en");
    EXPECT_TRUE(fetch(QStringLiteral("auth/google/start") + query).location.startsWith("velto.mac://auth?code="));
    EXPECT_TRUE(fetch(QStringLiteral("auth/apple/start") + query).location.startsWith("velto.mac://auth?code="));
    EXPECT_TRUE(fetch(QStringLiteral("auth/sso/start?email=alex%40acme.test&client=linux&code_challenge=abc&lang=en"))
                    .location.startsWith("velto.mac://auth?code="));
    EXPECT_EQ(fetch(QStringLiteral("auth/sso/lookup?email=alex%40acme.test")).json().dump(), R"({"data":{"sso":true}})");

    const auto pending = fetch(QStringLiteral("auth/login"), R"({"email":"tess@velto.test","password":"any"})").json();
    ASSERT_EQ(pending["data"].value("status", ""), "mfa_required") << pending.dump();
    const std::string token = pending["data"].value("pending_authentication_token", "");
    const nlohmann::json step{{"pending_authentication_token", token}, {"code", "abcde-fghij"}};
    const auto done = fetch(QStringLiteral("auth/mfa/verify"), QByteArray::fromStdString(step.dump())).json();
    EXPECT_TRUE(done["data"].contains("access_token")) << done.dump();
    service.terminate();
    service.waitForFinished(5000);
}

// What the application reads as soon as someone is signed in is answered, as the service answers
// it: the folder lists of the folder store, the glossary's terms and the organisation's policy
// (which turns the upload of meetings on).
TEST(DevService, TheProgramAnswersWhatTheApplicationReadsOnceSignedIn) {
    test::TempDir temp;
    QProcess service;
    const QString root = startProgram(service, temp.file("state.json"));
    ASSERT_FALSE(root.isEmpty());
    QNetworkAccessManager network;
    const QString token = demoSession(network, root);
    ASSERT_FALSE(token.isEmpty());
    const struct {
        const char* path;
        bool list;
    } reads[] = {{"folders?include_archived=true", true}, {"folders?scope=browse", true}, {"knowledge/terms", true},
                 {"policy", false}, {"policy/features", false}};
    for (const auto& read : reads) {
        const Answer reply = call(network, root, QString::fromLatin1(read.path), {}, token);
        const auto answer = reply.json();
        EXPECT_EQ(reply.status, 200) << read.path << ": " << answer.dump();
        EXPECT_TRUE(answer.is_object() && (read.list ? answer["data"].is_array() : answer["data"].is_object()))
            << read.path << ": " << answer.dump();
    }

    // The seed's integrations: a chat, a calendar, documents, e-mail, one needing a reconnect and
    // a workspace's own.
    const Answer catalogue = call(network, root, QStringLiteral("integrations"), {}, token);
    EXPECT_EQ(catalogue.json()["data"].size(), 6u) << catalogue.body.toStdString();
    const auto policy = call(network, root, QStringLiteral("policy"), {}, token).json()["data"];
    EXPECT_EQ(policy.value("sync_allowed", false), true);
    EXPECT_EQ(policy["features"]["cloud_meetings"].value("available", false), true);
    service.terminate();
    service.waitForFinished(5000);
}

// A meeting the application uploads is listed by the meetings route as the uploader's, newest
// first, with every action of its owner; a route no part of the program answers is named once on
// its output.
TEST(DevService, TheProgramListsUploadedMeetingsAndNamesWhatItDoesNotAnswer) {
    test::TempDir temp;
    QProcess service;
    const QString root = startProgram(service, temp.file("state.json"));
    ASSERT_FALSE(root.isEmpty());
    QNetworkAccessManager network;
    const QString token = demoSession(network, root);
    ASSERT_FALSE(token.isEmpty());
    const QByteArray upload = R"({"kind":"meeting","source":"desktop","started_at":"2026-12-17T10:00:00Z","client_id":"c1"})";
    const auto created = call(network, root, QStringLiteral("meetings"), upload, token);
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const std::string id = created.json()["data"].value("id", "");
    EXPECT_EQ(call(network, root, QStringLiteral("meetings"), upload, token).json()["data"].value("id", ""), id)
        << "a repeated create answers the same meeting";
    const auto listed = call(network, root, QStringLiteral("meetings"), {}, token).json()["data"];
    ASSERT_TRUE(listed.is_array() && !listed.empty()) << listed.dump();
    EXPECT_EQ(listed[0].value("id", ""), id);
    EXPECT_EQ(listed[0].value("user_id", ""), "usr_demo");
    EXPECT_EQ(listed[0].value("untitled", false), true);
    // Its uploader may do everything the meeting pages offer with it.
    for (const char* action : {"rename", "delete", "share", "send_recap", "file", "write_notes", "edit_notes", "correct", "ask"})
        EXPECT_TRUE(listed[0].value("actions", nlohmann::json::object()).value(action, nlohmann::json::object()).value("available", false))
            << action << ": " << listed[0].dump();
    int copies = 0;
    for (const auto& meeting : listed) copies += meeting.value("id", "") == id ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(call(network, root, QStringLiteral("meetings/") + QString::fromStdString(id), {}, token).status, 200);

    for (int i = 0; i < 2; ++i) EXPECT_EQ(call(network, root, QStringLiteral("nowhere/yet"), {}, token).status, 404);
    QByteArray out;
    test::spinUntil([&] {
        out += service.readAllStandardOutput();
        return out.contains("GET /v1/nowhere/yet");
    }, 5000);
    EXPECT_EQ(out.count("no route answers GET /v1/nowhere/yet"), 1) << out.toStdString();
    service.terminate();
    service.waitForFinished(5000);
}

// The demo account may make folders; a folder it makes and opens by a join link is listed with
// that link, open to the link, by the program started again from its state.
TEST(DevService, TheDemoMakesAFolderWhoseJoinLinkTheNextStartStillLists) {
    test::TempDir temp;
    const QString state = temp.file("state.json");
    QProcess service;
    QString root = startProgram(service, state);
    ASSERT_FALSE(root.isEmpty());
    QNetworkAccessManager network;
    QString token = demoSession(network, root);
    ASSERT_FALSE(token.isEmpty());
    const auto account = call(network, root, QStringLiteral("state"), {}, token).json()["data"];
    EXPECT_EQ(account["can_create_folder"], nlohmann::json({{"available", true}})) << account.dump();

    const auto made = call(network, root, QStringLiteral("folders"), R"({"name":"Hiring","visibility":"private"})", token);
    ASSERT_EQ(made.status, 200) << made.body.toStdString();
    const QString id = QString::fromStdString(made.json()["data"].value("id", ""));
    const auto linked = call(network, root, QStringLiteral("folders/%1/link").arg(id), R"({"role":"viewer"})", token).json()["data"];
    const std::string url = linked["link"].value("url", "");
    EXPECT_TRUE(QString::fromStdString(url).startsWith(root + QStringLiteral("/join/"))) << linked.dump();
    EXPECT_EQ(linked.value("visibility", ""), "link");
    EXPECT_EQ(linked.value("audience", ""), "Anyone with the link") << "the folder page's access line";
    EXPECT_EQ(linked["link"].value("status", ""), "active");
    // The folder's owner is not listed again among its people.
    EXPECT_EQ(linked["members"], nlohmann::json::array()) << linked.dump();
    // A meeting's share link, made today, on this service's address.
    const auto shared = call(network, root, QStringLiteral("meetings/wmt_1/share-links"), R"({"scope":"note"})", token).json()["data"];
    const std::string sharedUrl = shared.value("url", "");
    EXPECT_TRUE(QString::fromStdString(sharedUrl).startsWith(root + QStringLiteral("/s/"))) << shared.dump();
    EXPECT_EQ(QDateTime::fromString(QString::fromStdString(shared.value("created_at", "")), Qt::ISODate).date(),
              QDateTime::currentDateTimeUtc().date())
        << shared.dump();
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(5000));

    QProcess again;
    root = startProgram(again, state);
    ASSERT_FALSE(root.isEmpty());
    token = demoSession(network, root);
    const auto listed = call(network, root, QStringLiteral("folders"), {}, token).json()["data"];
    const auto kept = std::find_if(listed.begin(), listed.end(), [&](const auto& f) { return f.value("id", "") == id.toStdString(); });
    ASSERT_NE(kept, listed.end()) << listed.dump();
    EXPECT_EQ(kept->value("visibility", ""), "link");
    EXPECT_EQ(kept->value("audience", ""), "Anyone with the link");
    // The link, on this start's address; it and the meeting's link lead to pages naming what they share.
    const QString joinUrl = QString::fromStdString((*kept)["link"].value("url", ""));
    EXPECT_EQ(joinUrl, root + QStringLiteral("/join/") + QString::fromStdString(url).section(QLatin1Char('/'), -1)) << kept->dump();
    const auto joinPage = open(network, joinUrl);
    EXPECT_EQ(joinPage.status, 200);
    EXPECT_TRUE(joinPage.body.contains("<h1>Hiring</h1>")) << joinPage.body.toStdString();
    std::string listedUrl;
    const auto links = call(network, root, QStringLiteral("meetings/wmt_1/share-links"), {}, token).json()["data"];
    for (const auto& link : links)
        if (link.value("id", "") == shared.value("id", "")) listedUrl = link.value("url", "");
    EXPECT_EQ(QString::fromStdString(listedUrl), root + QStringLiteral("/s/") + QString::fromStdString(shared.value("id", "")))
        << links.dump();
    const auto sharedPage = open(network, QString::fromStdString(listedUrl));
    EXPECT_EQ(sharedPage.status, 200);
    EXPECT_TRUE(sharedPage.body.contains("<h1>Weekly standup</h1>") && sharedPage.body.contains("notes are shared"))
        << sharedPage.body.toStdString();
    EXPECT_EQ(open(network, root + QStringLiteral("/s/lnk_demo_old")).status, 410) << "a link turned off";
    // A link made now takes an identifier of its own.
    const auto another = call(network, root, QStringLiteral("meetings/wmt_1/share-links"), R"({"scope":"transcript"})", token).json()["data"];
    EXPECT_NE(another.value("id", ""), shared.value("id", ""));
    // A folder made now takes an identifier of its own.
    const auto next = call(network, root, QStringLiteral("folders"), R"({"name":"Onboarding"})", token).json()["data"];
    EXPECT_NE(next.value("id", ""), id.toStdString());
    again.terminate();
    again.waitForFinished(5000);
}
