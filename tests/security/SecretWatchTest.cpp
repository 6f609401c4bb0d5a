// The secret watch the service suites run under (VELTO_SECRET_WATCH=1): what the fakes issue is
// registered, and a log line or a left-behind file holding it fails the test, with the secret
// itself kept out of the failure text.
#include "fakes/FakeVeltoService.h"
#include "fakes/TranscriptionRoutes.h"
#include "support/IssuedSecrets.h"
#include "support/SecretWatch.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {
Q_LOGGING_CATEGORY(lcWatched, "velto.security.test")
}

TEST(SecretWatch, IsOnForThisProgram) { EXPECT_TRUE(secretWatchInstalled()); }

TEST(SecretWatch, TheFakesRegisterWhatTheyIssue) {
    fakes::FakeVeltoService service;
    const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
    const auto tokens = service.issueTokens(user);
    ASSERT_TRUE(secrets::foundIn(tokens.accessToken));
    EXPECT_EQ(secrets::foundIn(tokens.accessToken)->kind, "access token");
    EXPECT_EQ(secrets::foundIn(QString("x " + tokens.refreshToken + " y"))->kind, "refresh token");
    (void)fakes::transcriptionGrant("s", "soniox", "wss://127.0.0.1:9/", QDateTime::currentDateTimeUtc(),
                                    QStringLiteral("provider-secret-42"));
    EXPECT_EQ(secrets::foundIn(QStringLiteral("provider-secret-42"))->kind, "provider token");
    // Short texts are not told apart from ordinary words.
    secrets::issued(QStringLiteral("abc"), QStringLiteral("access token"));
    EXPECT_FALSE(secrets::foundIn(QStringLiteral("abcdef")));
}

TEST(SecretWatch, ALogLineWithASecretFailsTheTestWithoutShowingIt) {
    secrets::issued(QStringLiteral("refresh-7f3a9c1e"), QStringLiteral("refresh token"));
    EXPECT_NONFATAL_FAILURE(qCInfo(lcWatched) << "refreshing with refresh-7f3a9c1e now",
                            "A refresh token issued by a fake appears in a log line of velto.security.test: "
                            "refreshing with <refresh token> now");
    qCInfo(lcWatched) << "refreshing with the stored token";  // no secret, no failure
}

TEST(SecretWatch, AFileHoldingASecretFailsTheTest) {
    secrets::issued(QStringLiteral("verifier-0d9e8f7a6b"), QStringLiteral("PKCE verifier"));
    TempDir temp(false);
    QFile file(temp.file("preferences.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"pending": "verifier-0d9e8f7a6b"})");
    file.close();
    EXPECT_NONFATAL_FAILURE(failOnSecretsIn(temp.path()), "A PKCE verifier issued by a fake is stored in");
    QFile::remove(temp.file("preferences.json"));
}
