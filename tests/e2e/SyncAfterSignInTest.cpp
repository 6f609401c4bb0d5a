// After sign-in in `make run` the organisation's policy becomes current and what is recorded goes
// to the development service: from the sidebar a voice note shows its card and is ended from it,
// and a meeting opens on its transcript (the floating panel out of its way), is ended on the live
// page and is then listed by the service's meetings route (asked over its HTTP API with the
// signed-in user's session).
#include "e2e/SignedInSession.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::test::atspi;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

// GET <root>/v1/<path> with the session's access token: the "data" of the answer, or null.
nlohmann::json serviceData(const QString& root, const QString& path, const QString& token) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(root + QStringLiteral("/v1/") + path));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const auto body = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return body.is_object() && body.contains("data") ? body["data"] : nlohmann::json();
}

using SyncAfterSignIn = SignedInSession;

TEST_F(SyncAfterSignIn, AVoiceNoteEndsFromItsCardAndAMeetingFromTheSidebarReachesTheService) {
    const QString root = start();
    ASSERT_FALSE(root.isEmpty()) << logText().toStdString();
    ASSERT_TRUE(signIn()) << "the sign-in did not go through";
    const Element startMeeting = passScreensUntilHome(60000);
    ASSERT_TRUE(startMeeting) << "the home page did not show after sign-in";
    step(QStringLiteral("home shown"));
    stop(QStringLiteral("home"));

    // ---- A voice note from the sidebar shows its card over the window and ends from it.
    const Element voiceNote = bus->waitFor(Match::button(text("mac.home.capture.voice_note")), 10000);
    ASSERT_TRUE(voiceNote);
    ASSERT_TRUE(bus->press(voiceNote));
    const Match finishNote = Match::button(text("mac.meeting.workspace.finish_note"));
    const Element finish = bus->waitFor(finishNote, 30000);
    ASSERT_TRUE(finish) << "the voice note card did not show";
    ASSERT_TRUE(bus->waitUntil([&] { return finish.isEnabled(); }, 30000)) << "the card's finish button stays disabled";
    step(QStringLiteral("voice note card shown"));
    stop(QStringLiteral("voice-note"));
    ASSERT_TRUE(bus->press(finish));
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(finishNote); }, 30000)) << "the voice note card stayed";
    step(QStringLiteral("voice note ended from its card"));

    // ---- A meeting from the sidebar opens on its transcript.
    const Element again = bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 30000);
    ASSERT_TRUE(again) << "the capture buttons did not come back";
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-5);
    ASSERT_TRUE(bus->press(again));
    const Element end = bus->waitFor(Match::button(text("mac.meeting.live.end")).within(livePage()), 40000);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    const Element tab = bus->waitFor(transcriptTab(), 10000);
    ASSERT_TRUE(tab) << "no transcript tab on the live page";
    EXPECT_TRUE(tab.hasState(ATSPI_STATE_SELECTED) || tab.hasState(ATSPI_STATE_CHECKED))
        << "the live page did not open on its transcript";
    step(QStringLiteral("recording, on the transcript"));
    stop(QStringLiteral("live-meeting"));
    bus->waitUntil([] { return false; }, 3000);
    // The live page shows the meeting: the floating panel stays out, also once it records.
    int showing = 0;
    for (const Element& window : bus->windows()) showing += window.isShowing() ? 1 : 0;
    EXPECT_EQ(showing, 1) << "the floating live panel shows over the live page";
    ASSERT_TRUE(bus->press(end));

    // ---- The service lists it among the workspace's meetings, as the signed-in user's.
    const auto tokens = accounts::KeychainTokenStore(platform::keychain::Keychain::system(), QStringLiteral("velto.mac")).load();
    ASSERT_TRUE(tokens) << "no session in the keyring";
    nlohmann::json listed;
    const auto uploaded = [&] {
        listed = serviceData(root, QStringLiteral("meetings"), tokens->accessToken);
        if (!listed.is_array()) return false;
        for (const auto& meeting : listed) {
            const QDateTime at = QDateTime::fromString(QString::fromStdString(meeting.value("started_at", "")), Qt::ISODateWithMs);
            if (meeting.value("user_id", "") == "usr_demo" && meeting.value("kind", "") == "meeting" && at >= started)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(bus->waitUntil(uploaded, 60000, 500)) << "the meeting is not on the service: " << listed.dump();
    step(QStringLiteral("the meeting is on the service"));
    stop(QStringLiteral("stored-meeting"));
}

}  // namespace
