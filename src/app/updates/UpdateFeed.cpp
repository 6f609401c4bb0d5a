#include "app/updates/UpdateFeed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include <memory>

namespace velto::app::updates {

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw FeedError(std::string("the feed's \"") + key + "\" is not text");
    return QString::fromStdString(it->get<std::string>());
}

bool flag(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw FeedError(std::string("the feed's \"") + key + "\" is not true or false");
    return it->get<bool>();
}

QByteArray gunzip(const QByteArray& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw FeedError("the artefact could not be unpacked");
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    QByteArray out;
    char buffer[64 * 1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) throw FeedError("the artefact is not a gzip file");
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) throw FeedError("the artefact ends early");
        if (out.size() > (qsizetype(2) << 30)) throw FeedError("the artefact unpacks to more than 2 GiB");
    }
    return out;
}

qint64 octal(const char* field, int length) {
    qint64 value = 0;
    for (int i = 0; i < length && field[i]; ++i) {
        if (field[i] == ' ') continue;
        if (field[i] < '0' || field[i] > '7') throw FeedError("the artefact has a damaged entry");
        value = value * 8 + (field[i] - '0');
    }
    return value;
}

QString fieldText(const char* field, int length) {
    int n = 0;
    while (n < length && field[n]) ++n;
    return QString::fromUtf8(field, n);
}

// The entry's name as a relative path inside the target, or none when it would leave it.
bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String("..")) return false;
    return true;
}

}  // namespace

bool isAllowedUpdateAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

UpdateItem parseUpdateFeed(const QByteArray& body, const QUrl& feedUrl) {
    nlohmann::json feed = nlohmann::json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!feed.is_object()) throw FeedError("the update feed is not a JSON object");
    UpdateItem item;
    item.displayVersion = text(feed, "version");
    item.build = text(feed, "build");
    if (item.displayVersion.isEmpty() || item.build.isEmpty()) throw FeedError("the update feed names no version");
    const QString notes = text(feed, "release_notes");
    if (!notes.isEmpty()) item.description = notes;
    item.critical = flag(feed, "critical");
    item.informationOnly = flag(feed, "information_only");
    if (const QString info = text(feed, "info_url"); !info.isEmpty()) item.infoUrl = feedUrl.resolved(QUrl(info));
    if (item.informationOnly) return item;

    const auto artefact = feed.find("artefact");
    if (artefact == feed.end() || !artefact->is_object()) throw FeedError("the update feed names no artefact");
    item.artefact = feedUrl.resolved(QUrl(text(*artefact, "url")));
    if (!isAllowedUpdateAddress(item.artefact)) throw FeedError("the artefact's address is not HTTPS");
    const auto size = artefact->find("size");
    if (size == artefact->end() || !size->is_number_integer() || size->get<qint64>() <= 0)
        throw FeedError("the artefact's size is missing");
    item.size = size->get<qint64>();
    item.sha256 = QByteArray::fromHex(text(*artefact, "sha256").toLatin1());
    if (item.sha256.size() != 32) throw FeedError("the artefact's SHA-256 is missing");
    item.signature = QByteArray::fromBase64(text(*artefact, "signature").toLatin1());
    if (item.signature.size() != 64) throw FeedError("the artefact's signature is missing");
    return item;
}

bool isNewerBuild(const QString& build, const QString& running) {
    bool ok = false;
    const qulonglong candidate = build.trimmed().toULongLong(&ok);
    if (!ok) return false;
    const qulonglong current = running.trimmed().toULongLong(&ok);
    return candidate > (ok ? current : 0);
}

QByteArray decodePublicKey(const QString& base64) {
    const QByteArray key = QByteArray::fromBase64(base64.trimmed().toLatin1());
    if (key.size() != 32) throw FeedError("the update key is not an Ed25519 public key");
    return key;
}

void verifyArtefact(const QByteArray& bytes, const UpdateItem& item, const QByteArray& publicKey) {
    if (bytes.size() != item.size) throw FeedError("the download does not have the announced size");
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != item.sha256)
        throw FeedError("the download does not match its SHA-256");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    static_cast<size_t>(publicKey.size())),
        EVP_PKEY_free);
    if (!key) throw FeedError("the update key is not an Ed25519 public key");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(item.signature.constData()),
                         static_cast<size_t>(item.signature.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<size_t>(bytes.size())) == 1;
    if (!valid) throw FeedError("the download's signature is not valid");
}

void unpackArtefact(const QByteArray& tarGz, const QString& target) {
    if (QFileInfo::exists(target)) throw FeedError("the version's folder exists already");
    const QByteArray tar = gunzip(tarGz);
    if (!QDir().mkpath(target)) throw FeedError("the version's folder could not be made");
    try {
        qsizetype offset = 0;
        while (offset + 512 <= tar.size()) {
            const char* header = tar.constData() + offset;
            if (std::all_of(header, header + 512, [](char c) { return c == 0; })) break;  // the end blocks
            QString name = fieldText(header, 100);
            const QString prefix = fieldText(header + 345, 155);
            if (!prefix.isEmpty() && QByteArray(header + 257, 5) == "ustar") name = prefix + QLatin1Char('/') + name;
            const qint64 size = octal(header + 124, 12);
            const int mode = static_cast<int>(octal(header + 100, 8));
            const char type = header[156];
            offset += 512;
            if (size < 0 || offset + size > tar.size()) throw FeedError("the artefact ends inside an entry");
            const QByteArray content = tar.mid(offset, size);
            offset += (size + 511) / 512 * 512;

            if (name == QLatin1String("./") || name == QLatin1String(".")) continue;
            if (type == 'x' || type == 'g') continue;  // extended headers: their names are not used
            if (!isSafeEntryName(name)) throw FeedError("the artefact names a path outside its folder: " + name.toStdString());
            // Joined as text: QDir::filePath takes a name that begins with ':' for a resource path,
            // which the file system then finds beside the working folder.
            const QString path = target + QLatin1Char('/') + QDir::cleanPath(name);
            if (type == '5') {
                if (!QDir().mkpath(path)) throw FeedError("a folder of the artefact could not be made");
                continue;
            }
            if (type != '0' && type != '\0' && type != '7') throw FeedError("the artefact holds a link or a device: " + name.toStdString());
            if (!QDir().mkpath(QFileInfo(path).path())) throw FeedError("a folder of the artefact could not be made");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size())
                throw FeedError("a file of the artefact could not be written");
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            if (mode & 0100) permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            file.setPermissions(permissions);
        }
    } catch (...) {
        QDir(target).removeRecursively();
        throw;
    }
}

}  // namespace velto::app::updates
