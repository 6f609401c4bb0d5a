#pragma once
// The update feed of the fake service, and the pieces to build artefacts: a gzip-compressed tar
// writer and an Ed25519 signer.
//
// Routes (no sign-in), under the service's root: GET "/updates/feed.json" and "/updates/velto.tar.gz", from
// service.state["update_feed"]:
//   {"version": "2.4.0", "build": "512", "release_notes": "…", "critical": false,
//    "information_only": false,
//    "files": {"velto": {"text": "#!/bin/sh\n…", "executable": true}, …},
//    "spoil": "sha256" | "signature" | "size" (the feed then announces a wrong value)}
// Without that state the feed offers version "0.1.0", build "0": nothing newer than a
// development build.
#include "fakes/FakeVeltoService.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace velto::fakes {

struct TarEntry {
    QString name;
    QByteArray content;
    char type = '0';  // '0' file, '5' folder, '2' symbolic link (to `link`)
    bool executable = false;
    QString link;
};

QByteArray makeTarGz(const std::vector<TarEntry>& entries);

class UpdateSigner {
public:
    UpdateSigner();  // a fresh key pair
    ~UpdateSigner();
    UpdateSigner(const UpdateSigner&) = delete;
    UpdateSigner& operator=(const UpdateSigner&) = delete;
    [[nodiscard]] QString publicKeyBase64() const;
    [[nodiscard]] QByteArray sign(const QByteArray& bytes) const;

private:
    void* key_;  // EVP_PKEY
};

// Installs the two routes; `signer` must outlive the service.
void installUpdateRoutes(FakeVeltoService& service, const UpdateSigner& signer);

}  // namespace velto::fakes
