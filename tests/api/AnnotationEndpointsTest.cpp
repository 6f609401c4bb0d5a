// Multipart uploads byte for byte; note annotations; deletions; the service copy's creation time.
#include "ClientFixture.h"

#include "api/Multipart.h"
#include "support/TempDir.h"
#include "api/VeltoClient.h"

#include <QFile>
#include <QRegularExpression>

using namespace velto::api;
using namespace velto::api::testing;

namespace {
class AnnotationTest : public ClientTest {
protected:
    AnnotationTest() { signIn(); }
};
QByteArray boundaryOf(const HttpRequest& request) {
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const QByteArray prefix = "multipart/form-data; boundary=";
    EXPECT_TRUE(type.startsWith(prefix)) << type.constData();
    return type.mid(prefix.size());
}
}  // namespace

TEST_F(AnnotationTest, ScreenshotBodyByteForByte) {
    wait(client->uploadScreenshot("m1", "A-1", 1500, QByteArray("\x89PNG\r\n", 6), "shot.png"));
    const auto request = lastTo("POST", "meetings/{id}/annotations/screenshots");
    const QByteArray b = boundaryOf(request);
    EXPECT_TRUE(QRegularExpression("^velto-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(QString::fromLatin1(b)).hasMatch());
    EXPECT_EQ(b.size(), 42);
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"client_id\"\r\n\r\nA-1\r\n"
                                "--" + b + "\r\nContent-Disposition: form-data; name=\"at_ms\"\r\n\r\n1500\r\n"
                                "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"shot.png\"\r\n"
                                "Content-Type: image/png\r\n\r\n" + QByteArray("\x89PNG\r\n", 6) + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);

    wait(client->uploadScreenshot("m1", "A-2", -20, {}, "e.png"));
    const auto second = lastTo("POST", "meetings/{id}/annotations/screenshots");
    EXPECT_NE(boundaryOf(second), b);
    EXPECT_TRUE(second.body.contains("\r\n\r\n-20\r\n"));
    EXPECT_TRUE(second.body.endsWith("Content-Type: image/png\r\n\r\n\r\n--" + boundaryOf(second) + "--\r\n"));
}

TEST(Multipart, QuotesAndLineBreaksCannotEndAHeader) {
    const auto body = buildMultipart({{"na\"me\r\nX-Evil: 1", "v\r\nalue"}}, "a\".png\r\nContent-Type: text/html", "image/png", "x");
    EXPECT_FALSE(body.bytes.contains("X-Evil: 1\r\n"));
    EXPECT_TRUE(body.bytes.contains("name=\"na%22me%0D%0AX-Evil: 1\"\r\n"));
    EXPECT_TRUE(body.bytes.contains("filename=\"a%22.png%0D%0AContent-Type: text/html\"\r\n"));
    EXPECT_TRUE(body.bytes.contains("\r\n\r\nv alue\r\n"));
}

TEST_F(AnnotationTest, RecordingTrackNotesAndDeletions) {
    velto::test::TempDir dir;
    const QString path = dir.path() + "/take.m4a";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AUDIO");
    }
    wait(client->uploadRecordingTrack("m1", "TAKE:mixed", RecordingTrack::mixed, 0, 61000, path));
    const auto request = lastTo("POST", "meetings/{id}/recordings");
    const QByteArray b = boundaryOf(request);
    for (const QByteArray& part : {QByteArray("name=\"client_id\"\r\n\r\nTAKE:mixed\r\n"), QByteArray("name=\"kind\"\r\n\r\naudio\r\n"),
                                   QByteArray("name=\"track\"\r\n\r\nmixed\r\n"), QByteArray("name=\"start_ms\"\r\n\r\n0\r\n"),
                                   QByteArray("name=\"end_ms\"\r\n\r\n61000\r\n"),
                                   QByteArray("filename=\"take.m4a\"\r\nContent-Type: audio/mp4\r\n\r\nAUDIO\r\n--") + b + "--\r\n"})
        EXPECT_TRUE(request.body.contains(part)) << part.constData();
    EXPECT_LT(request.body.indexOf("client_id"), request.body.indexOf("\"kind\""));

    const int before = int(service.http().requests().size());
    EXPECT_THROW(wait(client->uploadRecordingTrack("m1", "T", RecordingTrack::system, 0, 1, dir.path() + "/missing.m4a")), std::runtime_error);
    EXPECT_EQ(service.http().requests().size(), before);

    wait(client->addNoteAnnotation("m1", "N-1", 2500, "Follow up"));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/annotations/notes").body, R"({"client_id":"N-1","at_ms":2500,"text":"Follow up"})");
    wait(client->deleteRecordings("m1"));
    EXPECT_EQ(lastTo("DELETE", "meetings/{id}/recordings").path, "/v1/meetings/m1/recordings");
    wait(client->deleteMeeting("m1"));
    EXPECT_EQ(lastTo("DELETE", "meetings/{id}").path, "/v1/meetings/m1");
    EXPECT_EQ(recordingTrackFromRaw(u"system"), RecordingTrack::system);
    EXPECT_EQ(recordingTrackFromRaw(u"both"), std::nullopt);
}

TEST_F(AnnotationTest, RemoteMeetingCreationTime) {
    service.state["workspace_meetings"] = nlohmann::json::array({{{"id", "m1"}, {"created_at", "2025-03-04T09:00:00.500Z"}}, {{"id", "m2"}}});
    EXPECT_EQ(wait(client->remoteMeeting("m1")), QDateTime(QDate(2025, 3, 4), QTime(9, 0, 0, 500), Qt::UTC));
    EXPECT_EQ(failure<APIError>(client->remoteMeeting("m2")), VeltoClient::unexpectedResponse("meetings/m2"));
    EXPECT_EQ(failure<APIError>(client->remoteMeeting("m3")), APIError::notFound());
}
