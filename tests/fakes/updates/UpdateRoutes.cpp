#include "fakes/updates/UpdateRoutes.h"

#include <QCryptographicHash>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace velto::fakes {

namespace {

void putOctal(char* field, int length, qint64 value) {
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(length - 1, '0');
    std::memcpy(field, digits.constData(), size_t(length - 1));
    field[length - 1] = 0;
}

QByteArray gzip(const QByteArray& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip");
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), 0);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray artefactOf(const nlohmann::json& feed) {
    std::vector<TarEntry> entries;
    const auto files = feed.find("files");
    if (files != feed.end() && files->is_object())
        for (const auto& [name, file] : files->items())
            entries.push_back({QString::fromStdString(name), QByteArray::fromStdString(file.value("text", std::string())), '0',
                               file.value("executable", false), {}});
    return makeTarGz(entries);
}

}  // namespace

QByteArray makeTarGz(const std::vector<TarEntry>& entries) {
    QByteArray tar;
    for (const TarEntry& entry : entries) {
        char header[512] = {};
        const QByteArray name = entry.name.toUtf8();
        std::memcpy(header, name.constData(), size_t(std::min<qsizetype>(name.size(), 99)));
        putOctal(header + 100, 8, entry.type == '5' ? 0755 : entry.executable ? 0755 : 0644);
        putOctal(header + 108, 8, 0);
        putOctal(header + 116, 8, 0);
        putOctal(header + 124, 12, entry.type == '0' ? entry.content.size() : 0);
        putOctal(header + 136, 12, 1700000000);
        header[156] = entry.type;
        const QByteArray link = entry.link.toUtf8();
        std::memcpy(header + 157, link.constData(), size_t(std::min<qsizetype>(link.size(), 99)));
        std::memcpy(header + 257, "ustar", 6);
        std::memcpy(header + 263, "00", 2);
        std::memset(header + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : header) sum += c;
        putOctal(header + 148, 7, sum);
        tar.append(header, 512);
        if (entry.type == '0') {
            tar.append(entry.content);
            tar.append(QByteArray((512 - entry.content.size() % 512) % 512, 0));
        }
    }
    tar.append(QByteArray(1024, 0));
    return gzip(tar);
}

UpdateSigner::UpdateSigner() : key_(nullptr) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
        throw std::runtime_error("no Ed25519 key");
    EVP_PKEY_CTX_free(context);
    key_ = key;
}

UpdateSigner::~UpdateSigner() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

QString UpdateSigner::publicKeyBase64() const {
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_), raw, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toBase64());
}

QByteArray UpdateSigner::sign(const QByteArray& bytes) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_));
    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    EVP_MD_CTX_free(context);
    return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length));
}

void installUpdateRoutes(FakeVeltoService& service, const UpdateSigner& signer) {
    // Beside the service's API, under its root: <root>/updates/….
    const QString base = service.rootUrl().path() + QStringLiteral("/updates/");
    service.http().route("GET", base + QStringLiteral("feed.json"), [&service, &signer](const HttpRequest&) {
        const auto it = service.state.find("update_feed");
        if (it == service.state.end() || !it->is_object())
            return HttpResponse::json(200, {{"version", "0.1.0"}, {"build", "0"}, {"information_only", true}});
        const nlohmann::json& feed = *it;
        nlohmann::json answer = {{"version", feed.value("version", "0.1.0")}, {"build", feed.value("build", "0")},
                                 {"critical", feed.value("critical", false)},
                                 {"information_only", feed.value("information_only", false)}};
        if (feed.contains("release_notes")) answer["release_notes"] = feed["release_notes"];
        if (feed.contains("info_url")) answer["info_url"] = feed["info_url"];
        const QByteArray bytes = artefactOf(feed);
        QByteArray sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        QByteArray signature = signer.sign(bytes);
        qint64 size = bytes.size();
        const std::string spoil = feed.value("spoil", std::string());
        if (spoil == "sha256") sha[0] = char(sha[0] ^ 1);
        if (spoil == "signature") signature = signer.sign(bytes + "x");
        if (spoil == "size") size += 1;
        answer["artefact"] = {{"url", "velto.tar.gz"}, {"size", size}, {"sha256", sha.toHex().toStdString()},
                              {"signature", signature.toBase64().toStdString()}};
        return HttpResponse::json(200, answer);
    });
    service.http().route("GET", base + QStringLiteral("velto.tar.gz"), [&service](const HttpRequest&) {
        const auto it = service.state.find("update_feed");
        if (it == service.state.end() || !it->is_object())
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No update"));
        return HttpResponse::text(200, artefactOf(*it), "application/gzip");
    });
}

}  // namespace velto::fakes
