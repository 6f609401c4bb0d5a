#pragma once
// The update feed and its artefact: reading the feed, checking a downloaded artefact (length,
// SHA-256 and Ed25519 signature) and unpacking it into a folder of its own.
//
// The feed is a JSON object:
//   {"version": "2.4.0", "build": "512", "release_notes": "…", "critical": false,
//    "information_only": false, "info_url": "https://…",
//    "artefact": {"url": "velto-2.4.0.tar.gz", "size": 123, "sha256": "<hex>", "signature": "<base64>"}}
// A relative artefact address is read against the feed's. Feeds and artefacts come over HTTPS;
// plain HTTP only from loopback.
#include "app/updates/UpdaterFramework.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace velto::app::updates {

class FeedError : public UpdaterError {
public:
    using UpdaterError::UpdaterError;
};

// HTTPS anywhere, or HTTP to 127.0.0.1, ::1 or localhost.
[[nodiscard]] bool isAllowedUpdateAddress(const QUrl& url);

// Throws FeedError naming what is wrong.
[[nodiscard]] UpdateItem parseUpdateFeed(const QByteArray& body, const QUrl& feedUrl);

// Whether `build` is newer than `running`, both read as whole numbers (an unreadable one is 0).
[[nodiscard]] bool isNewerBuild(const QString& build, const QString& running);

// The public key from its base64 text; throws FeedError unless it is 32 bytes.
[[nodiscard]] QByteArray decodePublicKey(const QString& base64);

// Throws FeedError unless the bytes have the item's length and SHA-256 and carry a valid
// signature by `publicKey` (raw 32 bytes).
void verifyArtefact(const QByteArray& bytes, const UpdateItem& item, const QByteArray& publicKey);

// Unpacks a gzip-compressed tar of regular files and folders into `target` (which must not
// exist; it is made). Refuses absolute names, "..", links and device entries; on any failure the
// partly written folder is removed and FeedError thrown. Executable bits are kept for the owner.
void unpackArtefact(const QByteArray& tarGz, const QString& target);

}  // namespace velto::app::updates
