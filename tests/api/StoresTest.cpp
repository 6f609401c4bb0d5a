// Token store, device key, token claims, language choice.
#include "api/AppLanguage.h"
#include "api/DeviceKeyStore.h"
#include "api/Jwt.h"
#include "api/Decoding.h"
#include "api/TokenStore.h"
#include "fakes/FakeVeltoService.h"

#include <gtest/gtest.h>

using namespace velto::api;

TEST(TokenStore, ReplaceIfCurrentComparesTheRefreshTokenExactly) {
    InMemoryTokenStore store;
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(store.replaceIfCurrent("r1", {"a2", "r2"}));
    EXPECT_EQ(store.load(), std::nullopt);
    store.save({"a1", "r1"});
    EXPECT_FALSE(store.replaceIfCurrent("R1", {"a2", "r2"}));
    EXPECT_EQ(store.load(), (SessionTokens{"a1", "r1"}));
    EXPECT_TRUE(store.replaceIfCurrent("r1", {"a2", "r2"}));
    EXPECT_EQ(store.load(), (SessionTokens{"a2", "r2"}));
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(SessionTokens({"a", "r"}).toJson().dump(), R"({"access_token":"a","refresh_token":"r"})");
    EXPECT_EQ(SessionTokens::fromJson(nlohmann::json::parse(R"({"refresh_token":"r","access_token":"a"})")),
              (SessionTokens{"a", "r"}));
    EXPECT_THROW(SessionTokens::fromJson(nlohmann::json::parse(R"({"access_token":"a"})")), DecodingError);
}

TEST(DeviceKey, GeneratedOnceFromTheSecureGenerator) {
    const auto key = generateDeviceKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 43);
    EXPECT_FALSE(key->contains('=') || key->contains('+') || key->contains('/'));
    EXPECT_EQ(QByteArray::fromBase64(key->toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_NE(generateDeviceKey(), key);

    InMemoryDeviceKeyStore store;
    const auto first = store.currentKey();
    ASSERT_TRUE(first);
    EXPECT_EQ(store.storedItem(), first->toUtf8());
    EXPECT_EQ(store.currentKey(), first);

    InMemoryDeviceKeyStore existing(QStringLiteral("kept-key"));
    EXPECT_EQ(existing.currentKey(), "kept-key");
}

TEST(DeviceKey, NoKeyWhenTheItemCannotBeReadOrSaved) {
    InMemoryDeviceKeyStore unreadable;
    unreadable.setReadFails(true);
    EXPECT_EQ(unreadable.currentKey(), std::nullopt);
    EXPECT_EQ(unreadable.storedItem(), std::nullopt);

    InMemoryDeviceKeyStore unsavable;
    unsavable.setSaveFails(true);
    EXPECT_EQ(unsavable.currentKey(), std::nullopt);
    unsavable.setSaveFails(false);
    const auto later = unsavable.currentKey();
    ASSERT_TRUE(later);
    EXPECT_EQ(unsavable.storedItem(), later->toUtf8());
}

TEST(Jwt, StringClaims) {
    const QString token = velto::fakes::makeJwt({{"sub", "usr_1"}, {"n", 3}, {"u", "é~?>"}});
    EXPECT_EQ(jwtStringClaim("sub", token), "usr_1");
    EXPECT_EQ(jwtStringClaim("u", token), "é~?>");
    EXPECT_EQ(jwtStringClaim("n", token), std::nullopt);
    EXPECT_EQ(jwtStringClaim("missing", token), std::nullopt);
    EXPECT_EQ(jwtStringClaim("sub", "a.b"), std::nullopt);
    EXPECT_EQ(jwtStringClaim("sub", "a.b.c.d"), std::nullopt);
    EXPECT_EQ(jwtStringClaim("sub", "a.!!!.c"), std::nullopt);
    const QByteArray array = QByteArray("[1]").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(jwtStringClaim("sub", "h." + QString::fromLatin1(array) + ".s"), std::nullopt);
}

TEST(AppLanguage, FirstShippedPreferenceElseEnglish) {
    const auto resolve = [](const QStringList& candidates, const QStringList& shipped) {
        return AppLanguage::resolve(std::nullopt, candidates, shipped);
    };
    EXPECT_EQ(resolve({"de-AT", "fr"}, {"en", "fr"}), "fr");
    EXPECT_EQ(resolve({"de_AT", "en-GB"}, {"en", "de"}), "de");
    EXPECT_EQ(resolve({"ja"}, {"en"}), "en");
    EXPECT_EQ(resolve({}, {"en"}), "en");
    // The same rule as the account side: blanks trimmed, "no" and "nn" mean "nb".
    EXPECT_EQ(resolve({" nn_NO\t", "en"}, {"en", "nb"}), "nb");
    EXPECT_EQ(resolve({"no", "en"}, {"en", "nb", "no"}), "no");
    EXPECT_EQ(resolve({"  ", "fr"}, {"en", "fr"}), "fr");
    EXPECT_EQ(AppLanguage::resolve(QString("de"), {"fr"}, {"de", "fr"}), "de");
    EXPECT_TRUE(AppLanguage::shipped().contains("en"));
    EXPECT_FALSE(AppLanguage::current().isEmpty());
}

TEST(AppLanguage, NamesInTheirOwnLanguageAndTheirOrder) {
    // A tag without a name stands for itself, capitalised like a name.
    const std::pair<const char*, const char*> names[] = {
        {"de", "Deutsch"}, {"en", "English"}, {"fr", "Français"}, {"pt-BR", "Português (Brasil)"},
        {"nb", "Norsk bokmål"}, {"is", "Íslenska"}, {"ja", "日本語"}, {"zz", "Zz"},
    };
    for (const auto& [tag, name] : names) EXPECT_EQ(AppLanguage::displayName(tag), QString::fromUtf8(name)) << tag;

    // Íslenska before Italiano (accents ignored), Magyar before Nederlands before Norsk, scripts without
    // Latin letters last.
    EXPECT_EQ(AppLanguage::sorted({"nb", "ja", "hu", "it", "nl", "de", "is"}),
              (QStringList{"de", "is", "it", "hu", "nl", "nb", "ja"}));
    EXPECT_TRUE(AppLanguage::displayOrder("is", "it"));
    EXPECT_FALSE(AppLanguage::displayOrder("it", "is"));
    EXPECT_FALSE(AppLanguage::displayOrder("de", "de"));

    EXPECT_EQ(AppLanguage::shippedLanguages({"Base", "fr", "en", "de"}), (QStringList{"de", "en", "fr"}));
    EXPECT_EQ(AppLanguage::shippedLanguages({"Base"}), QStringList{"en"});
    EXPECT_EQ(AppLanguage::shippedLanguages({}), QStringList{"en"});
}
