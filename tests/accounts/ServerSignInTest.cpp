#include "accounts/ServerSignIn.h"

#include "api/VeltoClient.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::accounts::ServerSignIn;

TEST(ServerSignIn, PkcePairs) {
    const auto known = PKCE::fromVerifier(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    EXPECT_EQ(known.challenge, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const auto pair = PKCE::random();
        EXPECT_TRUE(alphabet.match(pair.verifier).hasMatch()) << qPrintable(pair.verifier);
        EXPECT_TRUE(alphabet.match(pair.challenge).hasMatch());
        EXPECT_EQ(PKCE::fromVerifier(pair.verifier), pair);
        seen.insert(pair.verifier);
    }
    EXPECT_EQ(seen.size(), 20);
}

TEST(ServerSignIn, ReplyParsing) {
    struct Case {
        const char* url;
        Reply expected;
    };
    const Case cases[] = {
        {"velto.mac://auth?code=abc&error=x", Reply::code(QStringLiteral("abc"))},
        {"velto.mac://auth?error=x&code=abc", Reply::code(QStringLiteral("abc"))},
        {"velto.mac://auth?code=&other=1", Reply::failed()},
        {"velto.mac://auth", Reply::failed()},
        {"velto.mac://auth?error=access_denied", Reply::failed(QStringLiteral("access_denied"))},
        {"velto.mac://auth?error", Reply::failed()},
        {"velto.mac://auth?code=&code=second", Reply::failed()},
        {"velto.mac://auth?code=&code=second&error=e", Reply::failed(QStringLiteral("e"))},
        {"velto.mac://auth?Code=abc", Reply::failed()},
        {"velto.mac://auth?code=a%2Bb%20c", Reply::code(QStringLiteral("a+b c"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reply::parse(QUrl(QString::fromLatin1(c.url))), c.expected) << c.url;
    }
}

TEST(ServerSignIn, QueryStringEncodesEveryValue) {
    EXPECT_EQ(queryString({{QStringLiteral("email"), QStringLiteral("a+b&c=d e@x.y")}}),
              QStringLiteral("email=a%2Bb%26c%3Dd%20e@x.y"));
    EXPECT_EQ(queryString({{QStringLiteral("a"), QStringLiteral("é/?:")}, {QStringLiteral("b"), QStringLiteral("#%")}}),
              QStringLiteral("a=%C3%A9/?:&b=%23%25"));
}

TEST(ServerSignIn, StartUrls) {
    api::VeltoClient client(QUrl(QStringLiteral("http://127.0.0.1:9/api")), std::make_shared<api::InMemoryTokenStore>(),
                            api::VeltoClient::sharedSession(), nullptr, QStringLiteral("de"));
    const QUrl google = serverSignInURL(client, Provider::google, QStringLiteral("linux"), QStringLiteral("CH"));
    EXPECT_EQ(google.toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9/api/v1/auth/google/start?client=linux&code_challenge=CH"
                             "&code_challenge_method=S256&lang=de"));
    EXPECT_TRUE(serverSignInURL(client, Provider::apple, "linux", "CH").path().endsWith(QStringLiteral("/auth/apple/start")));

    const QUrl sso = singleSignOnURL(client, QStringLiteral("a+b@x.y"), QStringLiteral("linux"), QStringLiteral("CH"));
    EXPECT_EQ(sso.path(), QStringLiteral("/api/v1/auth/sso/start"));
    EXPECT_EQ(sso.query(QUrl::FullyEncoded), QStringLiteral("email=a%2Bb@x.y&client=linux&code_challenge=CH&lang=de"));
    EXPECT_EQ(QUrlQuery(sso).queryItems(QUrl::FullyDecoded).size(), 4);
}
