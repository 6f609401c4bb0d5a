// velto-fake-service: the fake Velto service as a development server on 127.0.0.1.
//   velto-fake-service [--port N] [--prefix /api] [--seed seed.json] [--state state.json]
// Prints the root URL to point the application at (VELTO_API_BASE_URL) and serves until stopped.
// Any e-mail address signs in with any non-empty password; e-mailed codes are printed.
// With --state, everything the service keeps is saved to that file (mode 0600) while it runs and
// when it stops, and read back at the next start; the seed applies only when there is no state yet.
// A broken service (VELTO_FAKE_FAULTS, below) answers whole again from SIGUSR1 on.
#include "fakes/AppleSignInRoutes.h"
#include "fakes/AskRoutes.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/FolderRoutes.h"
#include "fakes/GlossaryRoutes.h"
#include "fakes/IntegrationRoutes.h"
#include "fakes/NoteRoutes.h"
#include "fakes/PasskeyRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "fakes/ServerSignInRoutes.h"
#include "fakes/TranscriptionRoutes.h"
#include "fakes/UploadListingRoutes.h"
#include "fakes/updates/UpdateRoutes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};
void onStop(int) { stopRequested = true; }
// SIGUSR1 ends the fault mode of a broken service (VELTO_FAKE_FAULTS) while it runs.
std::atomic<bool> faultsEndRequested{false};
void onEndFaults(int) { faultsEndRequested = true; }

std::optional<nlohmann::json> readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    auto parsed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        std::fprintf(stderr, "velto-fake-service: %s is not JSON; ignored\n", qPrintable(path));
        return std::nullopt;
    }
    return parsed;
}

// Written beside the file and renamed over it, readable by the owner only.
bool writePrivately(const QString& path, const std::string& text) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    ::fsync(fd);
    ::close(fd);
    return ::rename(temporary.constData(), target.constData()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velto-fake-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake Velto service for development, on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("8787"));
    QCommandLineOption prefixOption(QStringLiteral("prefix"), QStringLiteral("Path of the root URL, such as /api."),
                                    QStringLiteral("path"), QString());
    QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed file (JSON) for a first start."),
                                  QStringLiteral("file"));
    QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("State file kept across starts."),
                                   QStringLiteral("file"));
    QCommandLineOption schemeOption(QStringLiteral("scheme"),
                                    QStringLiteral("The application's URL scheme the browser sign-in returns to."),
                                    QStringLiteral("scheme"), QStringLiteral("velto.mac"));
    parser.addOption(schemeOption);
    parser.addOption(portOption);
    parser.addOption(prefixOption);
    parser.addOption(seedOption);
    parser.addOption(stateOption);
    parser.process(app);

    velto::fakes::FakeVeltoService service(parser.value(prefixOption));
    service.setAcceptAnyPassword(true);
    const QString statePath = parser.value(stateOption);
    if (const auto saved = statePath.isEmpty() ? std::nullopt : readJson(statePath)) {
        service.restore(*saved);
    } else if (parser.isSet(seedOption)) {
        if (const auto seed = readJson(parser.value(seedOption))) service.applySeed(*seed);
    }
    // The folders of every workspace come from the seed's "folders" section, kept in the state.
    velto::fakes::FolderRoutes folders(service);
    if (service.state.contains("folders")) folders.seed(service.state["folders"]);
    // The integrations catalogue, its connections, options and sent actions (the seed's
    // "integrations" section, kept in the state); connecting returns to the application's scheme.
    velto::fakes::IntegrationRoutes integrations(service, parser.value(schemeOption));

    // The glossary of each user (the seed's "glossary_terms" section; none for a user not in it).
    velto::fakes::installGlossaryRoutes(service);
    // Google, Apple and single sign-on in the browser: each start page sends the browser back to
    // the application's scheme (the seed's "browser_user", or the e-mail's user for single sign-on
    // in one of the seed's "sso_domains").
    velto::fakes::installServerSignInRoutes(service, parser.value(schemeOption));
    // The account's passkeys (the seed's "passkeys" section) and making new ones.
    velto::fakes::installPasskeyRoutes(service);
    // Notes and note templates (the seed's "note_templates", "notes", "notebooks" and
    // "note_switches" sections, NoteRoutes.h); with "write_on_upload" a meeting uploaded during
    // the run has its notes written over a few seconds, with growing previews.
    velto::fakes::installNoteRoutes(service);
    // Ask: chats (the seed's "ask" section holds the stored ones), answers streamed from the seeded
    // workspace meetings and notes, files with signed links on this server, and the model menu.
    velto::fakes::installAskRoutes(service);
    // The organisation's policy and its features (the seed's "policy" and "policy_features").
    velto::fakes::installPolicyRoutes(service);
    // Cloud transcription grants (the seed's "transcription_grants").
    velto::fakes::installTranscriptionRoutes(service);
    // Sign in with an Apple identity token (the seed's "apple_identities").
    velto::fakes::installAppleSignInRoutes(service);
    // Each uploaded meeting is listed among the workspace's meetings.
    velto::fakes::installUploadListing(service);
    // The update feed, signed with a key made for this run (printed with the feed's address).
    velto::fakes::UpdateSigner updateSigner;
    velto::fakes::installUpdateRoutes(service, updateSigner);
    // The analytics events of `make run` come here and are printed, never sent anywhere else.
    service.http().route("POST", parser.value(prefixOption) + QStringLiteral("/analytics/capture"),
                         [](const velto::fakes::HttpRequest& request) {
                             const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
                             const std::string event = body.is_object() ? body.value("event", std::string()) : std::string();
                             std::printf("analytics: %s\n", event.c_str());
                             std::fflush(stdout);
                             return velto::fakes::HttpResponse::json(200, {{"status", 1}});
                         });
    // A broken service (VELTO_FAKE_FAULTS="<share>[,<seed>]", e.g. "0.2"): that share of the
    // answers is a 500, a 429, a cut or malformed body, a body of the wrong type, a 30 s wait or a
    // closed connection in turn; VELTO_FAKE_FAULTS_SPARED lists path prefixes (";" between) left whole,
    // VELTO_FAKE_FAULTS_DELAY_MS sets the wait.
    if (const auto faults = velto::fakes::FaultPlan::parse(qEnvironmentVariable("VELTO_FAKE_FAULTS"))) {
        velto::fakes::FaultPlan plan = *faults;
        plan.spared = qEnvironmentVariable("VELTO_FAKE_FAULTS_SPARED").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (const int delay = qEnvironmentVariableIntValue("VELTO_FAKE_FAULTS_DELAY_MS"); delay > 0) plan.delayMs = delay;
        service.http().setFaults(plan);
        std::fprintf(stderr, "velto-fake-service: faults in %.0f %% of the answers\n", plan.share * 100);
    }
    // What the application asks that no route answers is named once, so it can be added here.
    QSet<QString> unrouted;
    service.http().onUnrouted([&unrouted](const velto::fakes::HttpRequest& request) {
        const QString route = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
        if (unrouted.contains(route)) return;
        unrouted.insert(route);
        std::printf("velto-fake-service: no route answers %s\n", qPrintable(route));
        std::fflush(stdout);
    });
    if (!service.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "velto-fake-service: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    QObject::connect(&service, &velto::fakes::FakeVeltoService::codeSent, [](const QString& key, const QString& code) {
        std::printf("code for %s: %s\n", qPrintable(key), qPrintable(code));
        std::fflush(stdout);
    });

    std::string lastSaved;
    auto save = [&] {
        if (statePath.isEmpty()) return;
        const std::string text = service.snapshot().dump(2);
        if (text == lastSaved) return;
        if (writePrivately(statePath, text)) lastSaved = text;
        else std::fprintf(stderr, "velto-fake-service: cannot write %s\n", qPrintable(statePath));
    };
    save();
    std::signal(SIGTERM, onStop);
    std::signal(SIGINT, onStop);
    std::signal(SIGUSR1, onEndFaults);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        if (faultsEndRequested.exchange(false)) {
            service.http().setFaults({});
            std::printf("velto-fake-service: faults ended\n");
            std::fflush(stdout);
        }
        save();
        if (stopRequested) QCoreApplication::quit();
    });
    tick.start(250);

    std::printf("%s\n", qPrintable(service.rootUrl().toString()));
    std::printf("updates: %s/updates/feed.json %s\n", qPrintable(service.rootUrl().toString()),
                qPrintable(updateSigner.publicKeyBase64()));
    std::fflush(stdout);
    const int status = app.exec();
    save();
    return status;
}
