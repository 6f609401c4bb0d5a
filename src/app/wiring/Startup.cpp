#include "app/wiring/Startup.h"

#include "app/wiring/AppRoot.h"
#include "core/AppConfig.h"
#include "core/Logging.h"
#include "core/Strings.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <malloc.h>

VELTO_LOGGING_CATEGORY(lcStartup, "velto.app")

namespace velto::app::wiring {

using Channel = accounts::SignInCallbackChannel;

// The allocator's settings, made before any thread allocates; one set by the user is kept.
// - Arenas: the allocator gives each thread that allocates an arena of its own (up to eight per
//   processor), and memory freed in one stays there: with the render, audio and recognition
//   threads a recording kept 5 to 10 MB more resident than with two arenas, and ran no slower.
// - Large blocks: by default the allocator raises the size above which it maps a block on its
//   own to that of the largest such block freed, which start-up's passing blocks make megabytes.
//   A recognizer's tables of one or two megabytes (lists with room for every word and node of
//   its search, of which a call uses the first pages) then came from the heap, cleared page by
//   page: a two-sided call held 2 MB more than with them mapped on their own, where the pages
//   nothing writes take no memory. The threshold is the one the recording's mixer keeps anyway.
void tuneAllocator() {
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 2);
    if (!qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_") && !qgetenv("GLIBC_TUNABLES").contains("mmap_threshold"))
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

QStringList linksIn(const QStringList& arguments) {
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) links.push_back(arguments[i]);
    return links;
}

namespace {
constexpr QLatin1StringView kDroppedLink("velto-instance:dropped-link:");
constexpr QLatin1StringView kTooLong("too-long");
constexpr QLatin1StringView kLineBreak("line-break");

bool holdsLineBreak(const QString& text) { return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')); }
}  // namespace

QString droppedLinkMessage(const QString& link) {
    return kDroppedLink + QString::number(link.size()) + QLatin1Char(':') + (holdsLineBreak(link) ? kLineBreak : kTooLong);
}

std::optional<QString> droppedLinkNotice(const QString& message) {
    if (!message.startsWith(kDroppedLink)) return std::nullopt;
    const QStringList parts = message.mid(kDroppedLink.size()).split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    bool number = false;
    const qlonglong length = parts[0].toLongLong(&number);
    if (!number || length <= 0) return std::nullopt;
    if (parts[1] == kLineBreak) return core::strings::text("mac.links.dropped.line_break");
    if (parts[1] == kTooLong) return core::strings::format("mac.links.dropped.too_long", {int(std::min<qlonglong>(length, INT_MAX))});
    return std::nullopt;
}

// One instance per user: where another Velto listens, this start hands over its links (or asks
// for the window) and ends with the status returned; none while this one is the first.
std::optional<int> handOverToRunningVelto(Channel& channel, const QStringList& links) {
    switch (channel.listen()) {
    case Channel::Listening::listening: return std::nullopt;
    case Channel::Listening::unavailable:
        qCWarning(lcStartup, "Velto cannot listen for links at %s; this one runs without them", qPrintable(channel.path()));
        return std::nullopt;
    case Channel::Listening::anotherInstance: break;
    }
    // Another Velto holds the store: this start never opens it, whatever became of its links.
    const QStringList messages = links.isEmpty() ? QStringList{QString::fromLatin1(AppRoot::showWindowMessage)} : links;
    const Channel::HandOver handed = Channel::handOver(messages, channel.path());
    for (const QString& refused : handed.refused) {
        const QString message = QStringLiteral("Velto dropped a link it cannot hand over (%1 characters%2)")
                                    .arg(refused.size())
                                    .arg(holdsLineBreak(refused) ? QStringLiteral(", holding a line break")
                                                                 : QStringLiteral(", too long"));
        qCWarning(lcStartup, "%s", qPrintable(message));
        // This start has no window to say it in: the running Velto does.
        if (!handed.unreachable &&
            Channel::forwardText(droppedLinkMessage(refused), channel.path()) != Channel::Forwarding::forwarded)
            qCWarning(lcStartup, "The running Velto was not told of the dropped link");
    }
    if (handed.unreachable) {
        qCWarning(lcStartup, "Another Velto holds %s but did not take what this start brought; this start ends",
                  qPrintable(channel.path()));
        return 1;
    }
    qCInfo(lcStartup, "Velto already runs: handed over to it");
    return handed.refused.isEmpty() ? 0 : 1;
}

// The store is one process's: a Velto that runs with its socket gone (or not yet made) still
// holds this lock, and a start that finds it held ends before it opens anything. A lock that
// cannot be made at all (the folder cannot be written) leaves the database to say why.
bool lockStore(QLockFile& storeLock, const QString& dataFolder) {
    storeLock.setStaleLockTime(0);
    if (storeLock.tryLock(0) || storeLock.error() != QLockFile::LockFailedError) return true;
    qint64 pid = 0;
    QString host, program;
    storeLock.getLockInfo(&pid, &host, &program);
    qCWarning(lcStartup, "Another Velto (process %lld) uses %s; this start ends", static_cast<long long>(pid),
              qPrintable(dataFolder));
    return false;
}

// A start from the desktop has no terminal to read: the message that ends it is also shown in a
// dialog, wherever there is a screen to show it on.
void showFatalMessage(const QString& message) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QMessageBox box(QMessageBox::Critical, core::AppConfig::appDisplayName(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("fatalMessage"));
    box.exec();
}

}  // namespace velto::app::wiring
