// What a person does with folders and with Ask in the running application, from the outside only:
// Velto started as `make run` starts it (the development service beside it, a fresh home holding
// one meeting of the demo account that the service keeps too), signed in with the e-mailed code
// and driven over the accessibility bus. Each scenario checks what came of it:
//  1. New folder on the Folders page, and Folders pressed again over its page leads back to the
//     list; then the meeting filed into it from its page's filing menu: the folder's page lists the
//     meeting; and again with a meeting recorded here, started from the sidebar over the new
//     folder's page (the live page opens over it) and ended, whose page files it: the folder's
//     page, shown again, lists it;
//  2. the folder opened to anyone with the link: the link sheet makes the link, the sharing
//     panel shows its address with a copy button, the copy puts it on the clipboard, and the
//     development service lists the folder's link;
//  3. a question in Chat about the meeting: the answer cites it, the citation's card stays
//     inside the window, and its open button opens the meeting at the cited line of its
//     transcript, whose back button leads back to the conversation in Chat;
//  4. a folder opened to anyone with the link: its page's access chip says so, and after a
//     restart still does, its link on the service that now runs;
//  5. "What are my action items?" in Chat: the answer lists the seed's items, each cited.
// Each scenario prints its time. A failing run leaves the display, each window, the accessible tree
// and the logs under e2e-artifacts/ beside the test's output (or under $VELTO_E2E_ARTIFACTS).
#include "core/Preferences.h"
#include "e2e/SignedInSession.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "store/MeetingLibrary.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test::atspi;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

// The demo account's own meeting that the development service keeps as wmt_1, and what was said.
const QString kMeetingTitle = QStringLiteral("Weekly standup");
const QString kMeetingRemoteId = QStringLiteral("wmt_1");
const QString kSaid = QStringLiteral("The release slips one week because of the login bug.");
// The folder the person makes; it sorts before the seed's folders, so it is the filing menu's
// first row.
const QString kFolderName = QStringLiteral("A scenario folder");
// A question that shares words with what was said in the meeting and not with its notes, so that
// the answer cites the line of its transcript (by the service's own id for the line).
const QString kQuestion = QStringLiteral("What did we say about the login bug?");

nlohmann::json member(const nlohmann::json& value, const char* key) {
    return value.is_object() && value.contains(key) ? value[key] : nlohmann::json();
}

Match withRole(int role, const QString& name) {
    Match match = Match::named(name);
    match.role = role;
    return match;
}
Match heading(const QString& name) { return withRole(ATSPI_ROLE_HEADING, name); }

class FolderScenario : public SignedInSession {
protected:
    QElapsedTimer scenario;
    QStringList timings;

    void TearDown() override {
        if (!timings.isEmpty()) std::printf("[ timings  ] %s\n", qPrintable(timings.join(QStringLiteral("; "))));
        SignedInSession::TearDown();
    }
    void beginScenario(const QString& name) {
        step(QStringLiteral("scenario: ") + name);
        scenario.start();
    }
    void endScenario(const QString& name) {
        const qint64 ms = scenario.elapsed();
        timings << QStringLiteral("%1 %2 ms").arg(name).arg(ms);
        std::printf("[ scenario ] %s: %lld ms\n", qPrintable(name), ms);
        stop(name);
    }

    // The meeting in the local library before Velto starts: recorded here, uploaded and synced, as
    // the service keeps it.
    void seedOwnMeeting() {
        const QString folder = homePath() + QStringLiteral("/.local/share/Velto");
        ASSERT_TRUE(QDir().mkpath(folder));
        auto database = store::AppDatabase::open(folder + QLatin1Char('/') + QString::fromLatin1(store::AppDatabase::kFileName));
        Preferences preferences;
        store::MeetingLibrary library(database, nullptr, &preferences);
        library.setOwnerId(QStringLiteral("usr_demo"));
        StoredMeeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.title = kMeetingTitle;
        meeting.startedAt = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        meeting.endedAt = meeting.startedAt.addSecs(15 * 60);
        meeting.transcriberId = QStringLiteral("whisper");
        TranscriptSegment said;
        said.id = QUuid::createUuid();
        said.end = 4;
        said.text = kSaid;
        said.channel = AudioChannel::microphone;
        QCoro::waitFor(library.completeMeeting(meeting, {said}, {}));
        database->queue().write([&](store::Database& db) {
            db.execute("UPDATE meetings SET mode = 'cloud', remote_id = ?, organization_id = 'org_team', synced_at = updated_at "
                       "WHERE id = ?",
                       kMeetingRemoteId, meeting.id.toString(QUuid::WithoutBraces).toUpper());
        });
        database->queue().drain();
    }

    // Signed in, past the screens shown once: the home page's capture button.
    Element startSignedIn() {
        if (start().isEmpty()) return {};
        if (!signIn()) return {};
        return passScreensUntilHome(60000);
    }

    // What the development service keeps, as it saved it last (a moment after each change).
    nlohmann::json serviceState() const {
        QFile file(homePath() + QStringLiteral("/.local/share/Velto/dev-service/state.json"));
        if (!file.open(QIODevice::ReadOnly)) return nlohmann::json::object();
        auto parsed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("state") && parsed["state"].is_object() ? parsed["state"]
                                                                                               : nlohmann::json::object();
    }
    // The folder of that name as the service keeps it for the demo's workspace, or null.
    nlohmann::json serviceFolder(const QString& name) const {
        const auto workspace = member(member(serviceState(), "folder_workspaces"), "org_team");
        for (const auto& folder : member(workspace, "folders"))
            if (member(folder, "name") == name.toStdString()) return folder;
        return nullptr;
    }

    // The service's identifier of each meeting of the local library that has one.
    std::vector<QString> uploadedMeetings() const {
        store::Database db(homePath() + QStringLiteral("/.local/share/Velto/") + QString::fromLatin1(store::AppDatabase::kFileName));
        return db.fetchAll<QString>("SELECT remote_id FROM meetings WHERE remote_id IS NOT NULL ORDER BY started_at");
    }

    // The main window's place on screen.
    [[nodiscard]] std::optional<QRect> mainWindow() const {
        for (const Element& frame : bus->windows())
            if (frame.role() == ATSPI_ROLE_FRAME) return frame.screenExtents();
        return std::nullopt;
    }

    // The element, found and pressed.
    bool pressFound(const Match& match, int timeoutMs = 10000) {
        const Element found = bus->waitFor(match, timeoutMs);
        return found && bus->press(found);
    }

    // Chooses the first row of a dropdown's panel and of each nested panel that row opens, `depth`
    // panels down: each panel is a popup menu of the window, its first row its first menu item.
    // Until `chosen` holds.
    bool chooseFirstRows(const Match& triggerMatch, int depth, const std::function<bool()>& chosen) {
        const Element trigger = bus->waitFor(triggerMatch, 10000);
        if (!trigger) return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<Element> seen = bus->findAll(menu(QString()));
            bus->press(trigger);
            bool opened = true;
            for (int level = 0; level < depth && opened; ++level) {
                // The panel that opened: a popup menu not seen before.
                Element panel;
                opened = bus->waitUntil(
                    [&] {
                        for (const Element& shown : bus->findAll(menu(QString())))
                            if (std::find(seen.begin(), seen.end(), shown) == seen.end()) panel = shown;
                        return bool(panel);
                    },
                    3000, 50);
                if (!opened) break;
                seen.push_back(panel);
                Element first;
                for (const Element& row : panel.children())
                    if (menuItem(QString()).matches(row)) {
                        first = row;
                        break;
                    }
                opened = first && bus->press(first);
            }
            if (opened && bus->waitUntil(chosen, 8000, 200)) return true;
            for (int level = 0; level < depth; ++level) bus->key(QStringLiteral("Escape"));
            bus->waitUntil([&] { return !menuShows(); }, 1000, 50);
        }
        return false;
    }

    // A new folder made on the Folders page; its page opens.
    void makeFolder(const QString& name) {
        ASSERT_TRUE(pressFound(Match::button(text("mac.sidebar.section.folders"))));
        ASSERT_TRUE(bus->waitFor(heading(text("mac.folders.page.title")), 10000)) << "the Folders page did not show";
        const Element newFolder = bus->waitFor(Match::button(text("mac.folders.page.new")), 10000);
        ASSERT_TRUE(newFolder) << "the Folders page has no New folder";
        ASSERT_TRUE(bus->waitUntil([&] { return newFolder.isEnabled(); }, 10000)) << "New folder stays disabled";
        stop(QStringLiteral("folders page"));
        ASSERT_TRUE(bus->press(newFolder));
        const Element field = bus->waitFor(Match::field(text("mac.folders.page.name_placeholder")), 10000);
        ASSERT_TRUE(field) << "no name field for the new folder";
        ASSERT_TRUE(bus->type(field, name));
        stop(QStringLiteral("new folder named"));
        ASSERT_TRUE(pressFound(Match::button(text("mac.folders.page.create"))));
        ASSERT_TRUE(bus->waitFor(heading(name), 15000)) << "the new folder's page did not open";
        ASSERT_TRUE(bus->waitUntil([&] { return !serviceFolder(name).is_null(); }, 10000, 200))
            << "the development service does not list the new folder";
    }

    // Files the open meeting into the folder through its More menu's filing menu, whose first row
    // the folder is; true once the service holds the meeting there.
    bool fileOpenMeeting(const QString& folder, const QString& remoteId) {
        const auto filed = [&] {
            const auto ids = member(serviceFolder(folder), "meeting_ids");
            return ids.is_array() && std::find(ids.begin(), ids.end(), remoteId.toStdString()) != ids.end();
        };
        if (!chooseFirstRows(moreMenu(), 2, filed)) return false;
        // A meeting of a series: the folder offers to follow it, not now. (The menu's panels may
        // still hold the pointer for a moment as they close.)
        const Match notNow = Match::button(text("mac.folders.follow.no"));
        if (bus->waitFor(notNow, 3000))
            for (int press = 0; press < 3 && bus->find(notNow); ++press) {
                bus->press(bus->find(notNow));
                bus->waitUntil([&] { return !bus->find(notNow); }, 2000);
            }
        return !bus->find(notNow);
    }

    // The meeting page's More menu, whose first row is its filing menu.
    static Match moreMenu() { return Match::button(text("mac.home.detail.actions.more_help")); }
};

TEST_F(FolderScenario, AFolderMadeHoldsAFiledMeetingSharesItsLinkAndAChatCitationOpensTheMeeting) {
    seedOwnMeeting();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(startSignedIn()) << "not signed in on the home page: " << veltoEnding().toStdString();

    // ---- 1. A new folder, and the meeting filed into it from its page.
    beginScenario(QStringLiteral("1 folder made and a meeting filed"));
    makeFolder(kFolderName);
    if (HasFatalFailure()) return;
    // Folders pressed again over the new folder's page: back to the list of folders.
    ASSERT_TRUE(pressFound(Match::button(text("mac.sidebar.section.folders"))));
    EXPECT_TRUE(bus->waitFor(Match::button(strings::format("mac.folders.page.row.open", {kFolderName})), 10000))
        << "Folders in the sidebar did not lead back to the list of folders";
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(heading(kFolderName)); }, 5000))
        << "the folder's page stayed over the list of folders";

    // The meeting's page, from Home, and its filing menu.
    ASSERT_TRUE(pressFound(Match::button(text("mac.sidebar.section.home"))));
    // (Home's rows may still move as its agenda comes in: pressed again until the page opens.)
    const Match row = Match::button(strings::format("mac.home.timeline.open_meeting", {kMeetingTitle}));
    bool opened = false;
    for (int press = 0; press < 3 && !opened; ++press) {
        ASSERT_TRUE(pressFound(row)) << "the meeting is not listed on Home";
        opened = bool(bus->waitFor(moreMenu(), 5000));
    }
    ASSERT_TRUE(opened) << "the meeting's page did not open";
    ASSERT_TRUE(fileOpenMeeting(kFolderName, kMeetingRemoteId)) << "the filing menu of the meeting's More menu did not file it";
    // The folder's page lists it.
    ASSERT_TRUE(pressFound(Match::button(text("mac.sidebar.section.folders"))));
    ASSERT_TRUE(pressFound(Match::button(strings::format("mac.folders.page.row.open", {kFolderName}))));
    ASSERT_TRUE(bus->waitFor(heading(kFolderName), 10000));
    const Match listed = Match::button(strings::format("mac.folders.detail.open_meeting", {kMeetingTitle}));
    EXPECT_TRUE(bus->waitFor(listed, 15000)) << "the folder's page does not list the filed meeting";
    endScenario(QStringLiteral("1 folder made and a meeting filed"));

    // ---- 2. The folder's join link: made, shown, copied, listed by the service.
    beginScenario(QStringLiteral("2 join link"));
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.detail.share"))));
    ASSERT_TRUE(pressFound(withRole(ATSPI_ROLE_RADIO_BUTTON, text("mac.folders.people.access_link"))))
        << "no \"Anyone with the link\" in the folder's general access";
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.link.create")))) << "the link sheet did not open";
    const Element copy = bus->waitFor(Match::button(text("mac.folders.link.copy")), 15000);
    ASSERT_TRUE(copy) << "no copy button for the new link";
    // What the service made and lists for the folder.
    QString url;
    ASSERT_TRUE(bus->waitUntil(
        [&] {
            const auto link = member(serviceFolder(kFolderName), "link");
            if (!member(link, "url").is_string() || member(link, "status") != "active") return false;
            url = QString::fromStdString(link["url"].get<std::string>());
            return true;
        },
        10000, 200))
        << "the development service lists no active link for the folder";
    EXPECT_EQ(member(serviceFolder(kFolderName), "visibility"), "link");
    EXPECT_TRUE(bus->find(Match::named(url))) << "the sharing panel does not show the link " << url.toStdString();
    stop(QStringLiteral("join link"));
    ASSERT_TRUE(bus->press(copy));
    EXPECT_TRUE(bus->waitFor(Match::button(text("mac.folders.link.copied")), 5000)) << "the copy button did not say copied";
    EXPECT_EQ(clipboardText().value_or(QString()), url) << "the clipboard does not hold the link";
    // Closed and opened again, the panel still shows the link.
    ASSERT_TRUE(pressFound(Match::button(text("common.done"))));
    ASSERT_TRUE(bus->waitUntil([&] { return !bus->find(Match::button(text("mac.folders.link.copy"))); }, 5000));
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.detail.share"))));
    EXPECT_TRUE(bus->waitFor(Match::named(url), 10000)) << "the reopened sharing panel does not show the link";
    ASSERT_TRUE(pressFound(Match::button(text("common.done"))));
    endScenario(QStringLiteral("2 join link"));

    // ---- 3. A question in Chat: the answer cites the meeting; its card stays in the window and opens it.
    beginScenario(QStringLiteral("3 chat citation"));
    ASSERT_TRUE(pressFound(Match::button(text("mac.chat.title"))));
    // The chat page, its composer moved from the window's foot to its own place.
    ASSERT_TRUE(bus->waitFor(Match::named(text("chat.intro.meetings")), 10000)) << "the chat page did not show";
    const Element field = bus->waitFor(Match::field(text("mac.chat.message")), 10000);
    ASSERT_TRUE(field) << "no message field in Chat";
    // The finished answer: a passage of the meeting with its citation's number as a link, one
    // finding a line. (Its lines are joined by line breaks in its name, by other white space in
    // its text.)
    const QRegularExpression cited(QStringLiteral("(?:^|\\s)") + QRegularExpression::escape(kMeetingTitle) +
                                   QStringLiteral(":\\s(.+?)\\s(\\d+)(?=\\s|$)"),
                                   QRegularExpression::UseUnicodePropertiesOption);
    Match answer = Match::withRole(ATSPI_ROLE_LABEL);
    answer.alsoRoles = {ATSPI_ROLE_STATIC, ATSPI_ROLE_TEXT};
    answer.where = [&cited](const Seen& seen) { return cited.match(seen.name).hasMatch(); };
    answer.what = QStringLiteral("an answer citing \"%1\"").arg(kMeetingTitle);
    // Asked twice, so that the second answer sits at the foot of the conversation, over the
    // composer, where a card under its citation would run past the window's foot.
    for (int asked = 1; asked <= 2; ++asked) {
        ASSERT_TRUE(bus->type(field, kQuestion) || bus->type(field, kQuestion)) << "the message field reads " << field.text().toStdString();
        ASSERT_TRUE(bus->key(QStringLiteral("Return")));
        ASSERT_TRUE(bus->waitUntil([&] { return int(bus->findAll(answer).size()) >= asked; }, 30000)) << "no answer citing the meeting";
    }
    const Element answered = bus->findAll(answer).back();
    QRegularExpressionMatch found;
    for (auto each = cited.globalMatch(answered.text()); each.hasNext();) found = each.next();
    ASSERT_TRUE(found.hasMatch()) << "the answer's text: " << answered.text().toStdString();
    const QString passageText = found.captured(1);
    // The meeting's last citation in the last answer, a link: a person clicks its number.
    Element link;
    int lowest = -1;
    for (const Element& each : bus->findAll(withRole(ATSPI_ROLE_LINK, found.captured(2))))
        if (const auto box = each.screenExtents(); box && box->y() > lowest) {
            lowest = box->y();
            link = each;
        }
    ASSERT_TRUE(link) << "the citation's number " << found.captured(2).toStdString() << " is no link of the answer";
    ASSERT_TRUE(bus->click(link));
    Match openButton = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    openButton.where = [](const Seen& seen) {
        return seen.name == text("mac.chat.open_transcript") || seen.name == text("mac.chat.open_meeting");
    };
    openButton.what = QStringLiteral("the card's open button");
    const Element open = bus->waitFor(openButton, 10000);
    ASSERT_TRUE(open) << "the citation's card did not show";
    bus->waitUntil([] { return false; }, 300);  // the card at rest
    const auto window = mainWindow();
    ASSERT_TRUE(window);
    // Every part of the card on screen inside the window: its passage, its title and its buttons.
    Match passage = Match::named(passageText);
    passage.role = ATSPI_ROLE_LABEL;
    passage.alsoRoles = {ATSPI_ROLE_STATIC, ATSPI_ROLE_TEXT};
    for (const Match& part : {passage, Match::button(text("mac.chat.close_source")), openButton}) {
        const Element element = bus->find(part);
        const auto box = element ? element.screenExtents() : std::nullopt;
        ASSERT_TRUE(box) << "not on the card: " << part.describe().toStdString();
        EXPECT_TRUE(window->contains(*box)) << part.describe().toStdString() << " at " << element.describe().toStdString()
                                            << " is not inside the window " << window->x() << ',' << window->y() << ' '
                                            << window->width() << 'x' << window->height();
    }
    stop(QStringLiteral("citation card"));
    const bool toTranscript = open.name() == text("mac.chat.open_transcript");
    EXPECT_TRUE(toTranscript) << "the answer cites no line of the transcript";
    ASSERT_TRUE(bus->press(open));
    Match meetingPage = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
    meetingPage.where = [backTo](const Seen& seen) { return seen.name.startsWith(backTo); };
    meetingPage.what = QStringLiteral("the meeting's page");
    const Element back = bus->waitFor(meetingPage, 10000);
    ASSERT_TRUE(back) << "the citation's open button did not open a meeting";
    EXPECT_TRUE(bus->waitFor(Match::named(kMeetingTitle), 10000)) << "the opened page is not the cited meeting's";
    // The cited passage's place: the transcript tab, showing the cited line.
    if (toTranscript) {
        const Element tab = bus->waitFor(withRole(ATSPI_ROLE_PAGE_TAB, text("mac.design.reading_tabs.transcript")), 10000);
        ASSERT_TRUE(tab) << "the meeting's page has no transcript tab";
        EXPECT_TRUE(bus->waitUntil([&] { return tab.hasState(ATSPI_STATE_SELECTED) || tab.hasState(ATSPI_STATE_CHECKED); }, 5000))
            << "\"" << text("mac.chat.open_transcript").toStdString() << "\" did not open the transcript tab";
        EXPECT_TRUE(bus->waitFor(Match::containing(passageText), 5000)) << "the transcript does not show the cited line";
    }
    stop(QStringLiteral("cited meeting"));
    // Back leads to the conversation the citation came from.
    EXPECT_EQ(back.name(), strings::format("mac.shell.back.accessibility", {text("mac.chat.title")}))
        << "the back button does not lead back to Chat";
    ASSERT_TRUE(bus->press(back));
    EXPECT_TRUE(bus->waitFor(Match::field(text("mac.chat.message")), 10000)) << "back did not show Chat's conversation";
    EXPECT_TRUE(bus->waitFor(answer, 10000)) << "back did not show the answer that cited the meeting";
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(meetingPage); }, 5000)) << "the meeting's page stayed over Chat";
    endScenario(QStringLiteral("3 chat citation"));
}

// 4. A folder opened to the link says so on its page, and still does after a restart, when its
// link leads to the service that now runs; 5. then Chat lists the seeded action items with
// citations.
TEST_F(FolderScenario, AFolderOpenToTheLinkSaysSoAfterARestartAndChatListsTheActionItems) {
    ASSERT_TRUE(startSignedIn()) << "not signed in on the home page: " << veltoEnding().toStdString();
    const QString folder = QStringLiteral("A shared folder");
    makeFolder(folder);
    if (HasFatalFailure()) return;

    beginScenario(QStringLiteral("4 access line of a folder open to the link"));
    const QString anyone = text("mac.folders.people.access_link");
    // The header's access chip, named by who sees the folder.
    const Match onlyAdded = Match::button(text("mac.folders.people.access_members"));
    ASSERT_TRUE(bus->waitFor(onlyAdded, 10000)) << "a new folder's access chip does not say only the people added see it";
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.detail.share"))));
    ASSERT_TRUE(pressFound(withRole(ATSPI_ROLE_RADIO_BUTTON, anyone)));
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.link.create")))) << "the link sheet did not open";
    ASSERT_TRUE(bus->waitFor(Match::button(text("mac.folders.link.copy")), 15000)) << "no copy button for the new link";
    ASSERT_TRUE(pressFound(Match::button(text("common.done"))));
    EXPECT_TRUE(bus->waitFor(Match::button(anyone), 10000)) << "the folder's access chip does not say anyone with the link sees it";
    EXPECT_FALSE(bus->find(onlyAdded)) << "the access chip still says only the people added";
    stop(QStringLiteral("access chip"));

    // Started again: the service too, on another port.
    quitAtTheEnd();
    const QString root = start();
    ASSERT_FALSE(root.isEmpty()) << "the development service did not start again";
    ASSERT_TRUE(bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 60000)) << "the next start is not signed in";
    ASSERT_TRUE(pressFound(Match::button(text("mac.sidebar.section.folders"))));
    ASSERT_TRUE(pressFound(Match::button(strings::format("mac.folders.page.row.open", {folder}))));
    ASSERT_TRUE(bus->waitFor(heading(folder), 10000)) << "the folder's page did not open";
    EXPECT_TRUE(bus->waitFor(Match::button(anyone), 10000)) << "after a restart the access chip no longer says anyone with the link";
    ASSERT_TRUE(pressFound(Match::button(text("mac.folders.detail.share"))));
    Match link = Match::withRole(ATSPI_ROLE_LABEL);
    link.alsoRoles = {ATSPI_ROLE_STATIC, ATSPI_ROLE_TEXT};
    link.where = [](const Seen& seen) { return seen.name.contains(QStringLiteral("/join/")); };
    link.what = QStringLiteral("the join link");
    const Element shown = bus->waitFor(link, 10000);
    ASSERT_TRUE(shown) << "the sharing panel shows no join link";
    EXPECT_TRUE(shown.name().startsWith(root + QStringLiteral("/join/")))
        << "the link " << shown.name().toStdString() << " does not lead to the service at " << root.toStdString();
    // The owner's row, once: not listed again among the people with a role and a remove button.
    Match removeOwner = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    const QString removeLabel = strings::format("mac.folders.people.remove_accessibility", {QString()});
    removeOwner.where = [removeLabel](const Seen& seen) {
        return seen.name.startsWith(removeLabel) && seen.name.contains(velto::test::e2e::kDemoName);
    };
    removeOwner.what = QStringLiteral("a remove button of the owner");
    EXPECT_TRUE(bus->waitFor(Match::containing(text("mac.folders.people.empty")), 10000))
        << "the folder shared with nobody yet does not say so";
    EXPECT_FALSE(bus->find(removeOwner)) << "the owner is listed again as a member who can be removed";
    stop(QStringLiteral("sharing panel after a restart"));
    ASSERT_TRUE(pressFound(Match::button(text("common.done"))));
    endScenario(QStringLiteral("4 access line of a folder open to the link"));

    // ---- 5. Chat: the person's action items, each cited.
    beginScenario(QStringLiteral("5 chat lists the action items"));
    ASSERT_TRUE(pressFound(Match::button(text("mac.chat.title"))));
    // The chat page, its composer moved from the window's foot to its own place.
    ASSERT_TRUE(bus->waitFor(Match::named(text("chat.intro.meetings")), 10000)) << "the chat page did not show";
    const Element field = bus->waitFor(Match::field(text("mac.chat.message")), 10000);
    ASSERT_TRUE(field) << "no message field in Chat";
    const QString question = QStringLiteral("What are my action items?");
    ASSERT_TRUE(bus->type(field, question) || bus->type(field, question)) << "the message field reads " << field.text().toStdString();
    ASSERT_TRUE(bus->key(QStringLiteral("Return")));
    // Items of three of the seed's meetings' notes, the voice note named as one.
    const QStringList items = {QStringLiteral("Send the budget proposal."), QStringLiteral("Send budget questions to Sam."),
                               QStringLiteral("Voice note: Plan the companies section of the pricing page.")};
    Match answer = Match::withRole(ATSPI_ROLE_LABEL);
    answer.alsoRoles = {ATSPI_ROLE_STATIC, ATSPI_ROLE_TEXT};
    answer.where = [&items](const Seen& seen) {
        return std::all_of(items.begin(), items.end(), [&](const QString& item) { return seen.name.contains(item); });
    };
    answer.what = QStringLiteral("an answer listing the action items");
    const Element answered = bus->waitFor(answer, 30000);
    ASSERT_TRUE(answered) << "no answer listing the seeded action items";
    EXPECT_FALSE(answered.name().contains(text("mac.home.detail.untitled"))) << answered.name().toStdString();
    static const QRegularExpression marker(QStringLiteral("(^|\\n)- "));
    EXPECT_FALSE(marker.match(answered.name()).hasMatch()) << "list markers shown as typed: " << answered.name().toStdString();
    // Each item's citation is a link once the answer is whole (while it streams, its markers
    // are shown as typed): its number.
    for (const QString& number : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        EXPECT_TRUE(bus->waitFor(withRole(ATSPI_ROLE_LINK, number), 15000)) << "no citation link " << number.toStdString();
    stop(QStringLiteral("action items"));
    endScenario(QStringLiteral("5 chat lists the action items"));
}

// 1 again with a meeting recorded here: started from the sidebar, ended, uploaded; filed into a
// new folder from its page, the folder's page lists it.
TEST_F(FolderScenario, ARecordedMeetingFiledIntoANewFolderIsListedOnItsPage) {
    const Element capture = startSignedIn();
    ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();
    const QString folder = QStringLiteral("A recordings folder");
    makeFolder(folder);
    if (HasFatalFailure()) return;

    beginScenario(QStringLiteral("1b recorded meeting filed"));
    ASSERT_TRUE(pressFound(Match::button(text("mac.home.capture.start_meeting"))));
    const Element end = bus->waitFor(Match::button(text("mac.meeting.live.end")).within(livePage()), 40000);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    bus->waitUntil([] { return false; }, 3000);  // a few seconds recorded
    ASSERT_TRUE(bus->press(end));
    // The stored meeting's page takes the live page's place, and the meeting reaches the service.
    ASSERT_TRUE(bus->waitFor(moreMenu(), 60000)) << "the stored meeting's page did not open";
    QString remoteId;
    ASSERT_TRUE(bus->waitUntil(
        [&] {
            const auto uploaded = uploadedMeetings();
            if (!uploaded.empty()) remoteId = uploaded.back();
            return !remoteId.isEmpty();
        },
        60000, 250))
        << "the recorded meeting was not uploaded";
    ASSERT_TRUE(fileOpenMeeting(folder, remoteId)) << "the filing menu of the recorded meeting did not file it";
    // The meeting was started over the folder's page: back to it.
    Match back = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
    back.where = [backTo, folder](const Seen& seen) { return seen.name.startsWith(backTo) && seen.name.contains(folder); };
    back.what = QStringLiteral("the way back to the folder's page");
    // (The first click after a choice in the menu may still go to its closing panels.)
    bool returned = false;
    for (int press = 0; press < 3 && !returned; ++press) {
        ASSERT_TRUE(pressFound(back));
        returned = bool(bus->waitFor(heading(folder), 3000));
    }
    ASSERT_TRUE(returned) << "the folder's page did not show again";
    // Its row, under whatever title it has by now.
    Match listed = Match::withRole(ATSPI_ROLE_PUSH_BUTTON);
    const QString open = strings::format("mac.folders.detail.open_meeting", {QString()});
    listed.where = [open](const Seen& seen) { return seen.name.startsWith(open) && seen.name.size() > open.size(); };
    listed.what = QStringLiteral("a meeting of the folder");
    EXPECT_TRUE(bus->waitFor(listed.within(withRole(ATSPI_ROLE_PANEL, folder)), 15000)) << "the folder's page does not list the recorded meeting";
    endScenario(QStringLiteral("1b recorded meeting filed"));
}

}  // namespace
