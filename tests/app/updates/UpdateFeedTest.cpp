// The feed, the artefact's checks and the unpacking that refuses to leave its folder.
#include "app/updates/UpdateFeed.h"
#include "fakes/updates/UpdateRoutes.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::app::updates;

namespace {

const QUrl kFeed(QStringLiteral("https://updates.example.test/velto/feed.json"));

QByteArray feedWith(const std::string& artefact) {
    return QByteArray::fromStdString(
        R"({"version": "2.4.0", "build": "512", "release_notes": "<b>Faster</b>", "artefact": )" + artefact + "}");
}

UpdateItem signedItem(const QByteArray& bytes, const fakes::UpdateSigner& signer) {
    UpdateItem item;
    item.size = bytes.size();
    item.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    item.signature = signer.sign(bytes);
    return item;
}

}  // namespace

TEST(UpdateFeed, ReadsTheItemAndRefusesFeedsThatCannotBeChecked) {
    const std::string sha(64, 'a');
    const std::string signature = QByteArray(64, 's').toBase64().toStdString();
    const UpdateItem item = parseUpdateFeed(
        feedWith(R"({"url": "velto-2.4.0.tar.gz", "size": 10, "sha256": ")" + sha + R"(", "signature": ")" + signature + "\"}"),
        kFeed);
    EXPECT_EQ(item.displayVersion, "2.4.0");
    EXPECT_EQ(item.build, "512");
    EXPECT_EQ(item.description, "<b>Faster</b>");
    EXPECT_EQ(item.artefact, QUrl("https://updates.example.test/velto/velto-2.4.0.tar.gz"));
    EXPECT_EQ(item.size, 10);
    EXPECT_EQ(item.sha256.size(), 32);

    const struct {
        const char* what;
        std::string artefact;
    } refused[] = {
        {"plain HTTP elsewhere", R"({"url": "http://mirror.example.test/v.tar.gz", "size": 10, "sha256": ")" + sha +
                                     R"(", "signature": ")" + signature + "\"}"},
        {"no size", R"({"url": "v.tar.gz", "sha256": ")" + sha + R"(", "signature": ")" + signature + "\"}"},
        {"no SHA-256", R"({"url": "v.tar.gz", "size": 10, "signature": ")" + signature + "\"}"},
        {"no signature", R"({"url": "v.tar.gz", "size": 10, "sha256": ")" + sha + "\"}"},
        {"no artefact", "null"},
    };
    for (const auto& c : refused) EXPECT_THROW(parseUpdateFeed(feedWith(c.artefact), kFeed), FeedError) << c.what;
    EXPECT_THROW(parseUpdateFeed("[1]", kFeed), FeedError);
    EXPECT_THROW(parseUpdateFeed(R"({"build": "3"})", kFeed), FeedError) << "no version";
    // Information-only items need no artefact.
    EXPECT_TRUE(parseUpdateFeed(R"({"version": "3", "build": "3", "information_only": true})", kFeed).informationOnly);
}

TEST(UpdateFeed, AddressesAndBuildNumbers) {
    const struct {
        const char* url;
        bool allowed;
    } addresses[] = {{"https://updates.example.test/feed.json", true}, {"http://127.0.0.1:9/feed.json", true},
                     {"http://[::1]:9/feed.json", true},                {"http://localhost/feed.json", true},
                     {"http://updates.example.test/feed.json", false},  {"file:///tmp/feed.json", false},
                     {"ftp://updates.example.test/feed.json", false},   {"http://127.0.0.1.example.test/f", false}};
    for (const auto& a : addresses) EXPECT_EQ(isAllowedUpdateAddress(QUrl(a.url)), a.allowed) << a.url;

    EXPECT_TRUE(isNewerBuild("512", "511"));
    EXPECT_FALSE(isNewerBuild("511", "511"));
    EXPECT_FALSE(isNewerBuild("99", "100")) << "numbers, not text";
    EXPECT_FALSE(isNewerBuild("5x", "1")) << "an unreadable candidate is never newer";
    EXPECT_TRUE(isNewerBuild("1", "")) << "an unreadable running build counts as 0";
}

TEST(UpdateArtefact, OnlyTheAnnouncedSignedBytesPass) {
    const fakes::UpdateSigner signer;
    const fakes::UpdateSigner stranger;
    const QByteArray key = decodePublicKey(signer.publicKeyBase64());
    const QByteArray bytes = fakes::makeTarGz({{"velto", "#!/bin/sh\n", '0', true, {}}});
    EXPECT_NO_THROW(verifyArtefact(bytes, signedItem(bytes, signer), key));

    UpdateItem longer = signedItem(bytes, signer);
    longer.size += 1;
    EXPECT_THROW(verifyArtefact(bytes, longer, key), FeedError);
    UpdateItem otherHash = signedItem(bytes, signer);
    otherHash.sha256[0] = char(otherHash.sha256[0] ^ 1);
    EXPECT_THROW(verifyArtefact(bytes, otherHash, key), FeedError);
    EXPECT_THROW(verifyArtefact(bytes, signedItem(bytes, stranger), key), FeedError) << "signed by another key";
    QByteArray tampered = bytes;
    tampered[tampered.size() - 1] = char(tampered[tampered.size() - 1] ^ 1);
    UpdateItem tamperedItem = signedItem(bytes, signer);
    tamperedItem.sha256 = QCryptographicHash::hash(tampered, QCryptographicHash::Sha256);
    EXPECT_THROW(verifyArtefact(tampered, tamperedItem, key), FeedError) << "hash made to match, signature not";
    EXPECT_THROW(decodePublicKey(QStringLiteral("c2hvcnQ=")), FeedError);
}

TEST(UpdateArtefact, UnpacksFilesAndFoldersAndRefusesWhatWouldLeaveTheFolder) {
    test::TempDir temp;
    const QString good = temp.file("good");
    unpackArtefact(fakes::makeTarGz({{"velto", "#!/bin/sh\necho new\n", '0', true, {}},
                                     {"share", {}, '5', false, {}},
                                     {"share/notes.txt", "hello", '0', false, {}},
                                     {":notes", "colon", '0', false, {}}}),
                   good);
    EXPECT_TRUE(QFileInfo(good + "/velto").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(good + "/:notes")) << "a name that begins with ':' stays in the folder";
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/:notes")) << "nor lands beside the working folder";
    EXPECT_FALSE(QFileInfo(good + "/share/notes.txt").isExecutable());
    QFile notes(good + "/share/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "hello");

    const struct {
        const char* what;
        fakes::TarEntry entry;
    } refused[] = {
        {"an absolute name", {"/tmp/velto-escape", "x", '0', false, {}}},
        {"a climb", {"../velto-escape", "x", '0', false, {}}},
        {"a climb inside", {"share/../../velto-escape", "x", '0', false, {}}},
        {"a link out", {"velto", {}, '2', false, "/bin/sh"}},
        {"a hard link", {"velto", {}, '1', false, "share/notes.txt"}},
        {"a device", {"tty", {}, '3', false, {}}},
    };
    for (const auto& c : refused) {
        const QString target = temp.file("refused");
        EXPECT_THROW(unpackArtefact(fakes::makeTarGz({{"ok.txt", "fine", '0', false, {}}, c.entry}), target), FeedError)
            << c.what;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.what << ": the partial folder is removed";
        EXPECT_FALSE(QFileInfo::exists(temp.file("velto-escape"))) << c.what;
    }
    EXPECT_THROW(unpackArtefact("not gzip at all", temp.file("garbage")), FeedError);
    EXPECT_THROW(unpackArtefact(fakes::makeTarGz({}), good), FeedError) << "an existing folder is not written into";
}
