// The update feed and its artefact. The last byte chooses: a feed read against an HTTPS or a
// loopback feed address (an item to install always names an allowed address, its length, its
// SHA-256 and its signature; a build number reads without fault), or a tar, packed with gzip here
// and unpacked into a new folder: nothing lands outside that folder, and a refused artefact
// leaves no folder behind.
#include "FuzzSupport.h"
#include "app/updates/UpdateFeed.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <zlib.h>

using namespace velto;
using namespace velto::app::updates;

namespace {

QByteArray gzip(const QByteArray& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) fuzz::broken("deflateInit2");
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) fuzz::broken("deflate");
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void feed(const QByteArray& body, bool loopback) {
    const QUrl address(loopback ? QStringLiteral("http://127.0.0.1:8123/velto/feed.json")
                                : QStringLiteral("https://updates.example.test/velto/feed.json"));
    UpdateItem item;
    try {
        item = parseUpdateFeed(body, address);
    } catch (const FeedError&) {
        return;
    }
    VELTO_FUZZ_CHECK(!item.displayVersion.isEmpty() && !item.build.isEmpty());
    (void)isNewerBuild(item.build, QStringLiteral("512"));
    if (item.informationOnly) return;
    VELTO_FUZZ_CHECK(isAllowedUpdateAddress(item.artefact));
    VELTO_FUZZ_CHECK(item.size > 0 && item.sha256.size() == 32 && item.signature.size() == 64);
}

void unpack(const QByteArray& tar) {
    static const QString base = QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir parent(base + QStringLiteral("/velto-fuzz-XXXXXX"));
    if (!parent.isValid()) fuzz::broken("no temporary folder");
    const QString target = parent.filePath(QStringLiteral("2.4.0"));
    bool unpacked = true;
    try {
        unpackArtefact(gzip(tar), target);
    } catch (const FeedError&) {
        unpacked = false;
    }
    QDirIterator everything(parent.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (everything.hasNext()) {
        const QFileInfo entry(everything.next());
        VELTO_FUZZ_CHECK(unpacked);  // a refused artefact leaves nothing
        VELTO_FUZZ_CHECK(!entry.isSymLink());
        const QString path = entry.absoluteFilePath();
        VELTO_FUZZ_CHECK(path == target || path.startsWith(target + QLatin1Char('/')));
    }
}

// What the working folder holds before any input runs: an entry that the unpacking would take as
// relative would appear there.
constexpr auto kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
QStringList workingFolderEntries() { return QDir::current().entryList(kEverything, QDir::Name); }
QStringList* workingFolder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    static QStringList before = workingFolderEntries();
    workingFolder = &before;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[size - 1] % 3;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size - 1));
    if (mode == 2) {
        unpack(body);
        VELTO_FUZZ_CHECK(workingFolderEntries() == *workingFolder);
        return 0;
    }
    feed(body, mode == 1);
    try {
        (void)decodePublicKey(QString::fromUtf8(body));
    } catch (const FeedError&) {
    }
    return 0;
}
