// What showing Velto costs: the real `velto` started as `make run` starts it (the development
// service beside it, a fresh home), under the virtual display with the sound server, signed in
// over the accessibility bus as a person does, and measured in five scenes:
//   signin     the sign-in page with its artwork
//   home       a still home page
//   start      (when asked for) Velto ended and started again, signed in: the time from the
//              program's start to the home page's Start button on the accessibility bus, and
//              the idle home after it
//   live       a silent recording, the main window on the live page
//   speech     the same with speech played into the virtual microphone (lines arriving)
//   both       speech on both channels: the microphone's, and the other side's on the speaker
//   hidden     the silent recording with the main window closed (the capsule alone)
//   ended      (when asked for, instead of hidden) the call ended on the live page, measured from
//              30 s after: what the call leaves held
// For each: frames drawn per second per window (Velto's own counts, VELTO_FRAME_COUNTS), the
// process's CPU time as % of one core, its peak resident memory over the scene, and what is
// resident at the scene's end (its own memory apart from the mapped files of libraries). The figures
// come as a table at the end.
//
//   velto_bench_app [--seconds 60] [--settle 5] [--runs 1] [--scenes signin,home,live,speech,both,hidden]
//                   [--build <build folder>] [--log <file for Velto's log>] [--scene-seconds both=60,...]
//                   [--patience 1 (how many times longer each wait for Velto lasts: a Velto run under valgrind)]
//                   [--whisper tiny|base|small|medium|large-v3-turbo]
// With --whisper, the home holds a generated model of that Whisper variant's shapes, installed as
// a download leaves it and selected (tests/fakes/modelhub: its decoder writes one short line per
// decode at a trained model's cost), so that the calls are transcribed by Whisper on the device.
// With VELTO_BENCH_SMAPS set to a path prefix, velto's /proc/<pid>/smaps at each scene's end is
// copied to "<prefix>-<scene>.txt" (scripts/smaps-summary groups it by mapping).
// Without a display and sound server of its own it runs itself under scripts/with-services.
#include "accounts/KeychainStores.h"
#include "core/Strings.h"
#include "fakes/modelhub/GgmlModelWriter.h"
#include "platform/keychain/Keychain.h"
#include "support/AppProcess.h"
#include "support/AtspiDriver.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <atspi/atspi.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace velto;
using namespace velto::core;
using velto::test::AppProcess;
using namespace velto::test::atspi;

namespace {

QString text(const char* key) { return strings::text(key); }

struct Options {
    int seconds = 60;
    int settle = 5;
    int runs = 1;
    QStringList scenes = {"signin", "home", "live", "speech", "both", "hidden"};
    QString build = QStringLiteral(VELTO_BUILD_DIR);
    QString log;  // where Velto's log of the last run goes, when given
    QMap<QString, int> sceneSeconds;  // scenes measured for longer (or shorter) than `seconds`
    int patience = 1;  // every wait for Velto lasts this many times as long
    QString whisper;   // the Whisper variant installed and selected; empty: none
};

// The shapes of a downloadable Whisper variant by its folder's name; none for another name.
std::optional<test::GgmlModelShape> whisperShape(const QString& variant) {
    if (variant == QLatin1String("tiny")) return test::GgmlModelShape::tiny();
    if (variant == QLatin1String("base")) return test::GgmlModelShape::base();
    if (variant == QLatin1String("small")) return test::GgmlModelShape::small();
    if (variant == QLatin1String("medium")) return test::GgmlModelShape::medium();
    if (variant == QLatin1String("large-v3-turbo")) return test::GgmlModelShape::largeV3Turbo();
    return std::nullopt;
}

// One scene's figures.
struct Figures {
    QMap<QString, double> framesPerSecond;  // by window
    double cpuPercent = 0;
    double peakMB = 0;
    double anonMB = 0, fileMB = 0;  // the resident set at the scene's end: the process's own, and mapped files
    QMap<QString, double> threadPercent;  // by thread name, numbers dropped ("llvmpipe-3": "llvmpipe")
    double startSeconds = -1;  // the start scene: program start → home page
};

// ---- The process as /proc shows it.

QByteArray readProc(qint64 pid, const char* file) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The velto program below the launcher (run-app runs it as a child, a wrapper as a grandchild).
qint64 veltoBelow(qint64 launcher) {
    QMap<qint64, qint64> parents;  // by process
    QList<qint64> veltos;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        const QByteArray stat = readProc(pid, "stat");
        const int open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < 0) continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.size() > 1) parents[pid] = rest[1].toLongLong();
        if (stat.mid(open + 1, close - open - 1) == "velto") veltos << pid;
    }
    for (qint64 velto : veltos)
        for (qint64 up = parents.value(velto); up > 1; up = parents.value(up))
            if (up == launcher) return velto;
    return 0;
}

// User and system time, in clock ticks, of the process (or of one of its threads: "task/<id>/stat").
double cpuTicks(qint64 pid, const char* file = "stat") {
    const QByteArray stat = readProc(pid, file);
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of stat; `rest` starts at field 3.
    return rest.size() > 13 ? rest[11].toDouble() + rest[12].toDouble() : 0;
}

// Each thread's user and system time, summed by name (digits and dashes at its end dropped).
QMap<QString, double> threadTicks(qint64 pid) {
    QMap<QString, double> ticks;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        QString name = QString::fromUtf8(comm.readAll()).trimmed();
        name.remove(QRegularExpression(QStringLiteral("[-_:#0-9]+$")));
        ticks[name] += cpuTicks(pid, qPrintable(QStringLiteral("task/%1/stat").arg(task)));
    }
    return ticks;
}

// Seconds since boot at which the process started (field 22 of stat), and now.
double startedSinceBoot(qint64 pid) {
    const QByteArray stat = readProc(pid, "stat");
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 19 ? rest[19].toDouble() / double(sysconf(_SC_CLK_TCK)) : -1;
}

double secondsSinceBoot() {
    QFile uptime(QStringLiteral("/proc/uptime"));
    return uptime.open(QIODevice::ReadOnly) ? uptime.readAll().split(' ').front().toDouble() : -1;
}

double statusMB(qint64 pid, const char* field) {
    for (const QByteArray& line : readProc(pid, "status").split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toDouble() * 1024.0 / 1e6;
    return 0;
}

// Starts the peak resident set afresh (VmHWM); false where the kernel does not allow it.
bool resetPeak(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// ---- Velto's frame counts: the last "frames: a=1 b=2" line of the log.

QMap<QString, double> lastFrameCounts(const QString& log) {
    QMap<QString, double> counts;
    const qsizetype at = log.lastIndexOf(QStringLiteral("frames: "));
    if (at < 0) return counts;
    const qsizetype end = log.indexOf(QLatin1Char('\n'), at);
    const QString line = log.mid(at + 8, end < 0 ? -1 : end - at - 8);
    for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.lastIndexOf(QLatin1Char('='));
        if (equals > 0) counts[part.left(equals)] = part.mid(equals + 1).toDouble();
    }
    return counts;
}

// ---- The main window on the display.

// Asks the window manager's way to close Velto's largest mapped window (its main window): the
// close a person asks for with the title bar's button.
bool closeMainWindow(qint64 pid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0, *children = nullptr, largest = 0;
    unsigned count = 0;
    long largestArea = 0;
    if (pidAtom != None && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) != Success || !value) continue;
            const long owner = items == 1 ? *reinterpret_cast<long*>(value) : 0;
            XFree(value);
            const long area = long(attributes.width) * attributes.height;
            if (owner == pid && area > largestArea) {
                largest = children[i];
                largestArea = area;
            }
        }
        if (children) XFree(children);
    }
    if (largest) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = largest;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, largest, False, NoEventMask, &event);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return largest != 0;
}

// ---- One run: start, sign in, and the scenes in the order a person meets them.

class Run {
public:
    explicit Run(const Options& options) : options_(options) {}

    // The figures by scene; empty when the walk to a scene failed (said on stderr).
    QMap<QString, Figures> go() {
        if (!home_.isValid()) return fail("no temporary folder");
        accounts::KeychainTokenStore(platform::keychain::Keychain::system(), QStringLiteral("velto.mac")).clear();
        bus_ = std::make_unique<Driver>();
        velto_ = std::make_unique<AppProcess>(QStringLiteral(VELTO_SOURCE_DIR "/scripts/run-app"),
                                              QStringList{options_.build}, environment());
        if (!velto_->says(QStringLiteral("Development service at"), patient(30000))) return fail("the development service did not start");
        const Element signInSwitch = bus_->waitFor(Match::button(text("mac.auth.form.switch_to_sign_in")), patient(60000));
        if (!signInSwitch) return fail("no sign-in window");
        pid_ = veltoBelow(velto_->processId());
        if (!pid_) return fail("no velto process below the launcher");
        bus_->setApplication(QStringLiteral("velto"), pid_);
        if (wanted("signin")) measure("signin");

        if (!signIn(signInSwitch)) return {};
        const Element startMeeting = passScreensUntilHome(patient(60000));
        if (!startMeeting) return fail("the home page did not show after sign-in");
        if (wanted("home")) measure("home");
        if (wanted("start")) {
            if (!restart()) return {};
            measure("start");
            figures_[QStringLiteral("start")].startSeconds = startSeconds_;
            const Element again = bus_->waitFor(Match::button(text("mac.home.capture.start_meeting")), patient(10000));
            if (!again) return fail("the home page went after the start");
            return walkOn(again);
        }
        return walkOn(startMeeting);
    }

    QString log() const { return velto_ ? velto_->log() : QString(); }

private:
    int patient(int milliseconds) const { return milliseconds * options_.patience; }

    // Velto ended as a person quits it and started again on the same home: signed in, it shows
    // the home page. The time is taken from the program's own start (the development service
    // the launcher starts first is left out).
    bool restart() {
        velto_->endGroup(patient(10000));
        velto_ = std::make_unique<AppProcess>(QStringLiteral(VELTO_SOURCE_DIR "/scripts/run-app"),
                                              QStringList{options_.build}, environment());
        QElapsedTimer waiting;
        waiting.start();
        qint64 pid = 0;
        while (!(pid = veltoBelow(velto_->processId())) && waiting.elapsed() < patient(30000)) velto::test::spinFor(5);
        if (!pid) return fail("velto did not start again"), false;
        const double started = startedSinceBoot(pid);
        pid_ = pid;
        bus_->setApplication(QStringLiteral("velto"), pid_);
        if (!bus_->waitFor(Match::button(text("mac.home.capture.start_meeting")), patient(60000)))
            return fail("the home page did not show after the start"), false;
        startSeconds_ = secondsSinceBoot() - started;
        return true;
    }

    QMap<QString, Figures> walkOn(const Element& startMeeting) {
        if (!wanted("live") && !wanted("speech") && !wanted("both") && !wanted("hidden") && !wanted("ended")) return figures_;
        bus_->press(startMeeting);
        Match page = Match::named(text("mac.home.detail.untitled"));
        page.role = ATSPI_ROLE_PANEL;
        if (!bus_->waitFor(Match::button(text("mac.meeting.live.end")).within(page), patient(40000))) return fail("no live page");
        if (wanted("live")) measure("live");
        if (wanted("speech") || wanted("both")) {
            const QString speech = spoken("speech", "en-us", "my brother bought a red car last week and the doctor told him to drink more water");
            const QString other = spoken("other", "en-us+f3", "good morning everyone thanks for joining the weekly planning meeting on the release");
            // The microphone hears the near end; the other side's voice plays on the speaker,
            // which the system audio capture records.
            QProcess microphone, speaker;
            auto play = [&](QProcess& player, const QString& device, const QString& file) {
                if (player.state() == QProcess::NotRunning) player.start(QStringLiteral("paplay"), {"--device=" + device, file});
            };
            if (wanted("speech")) measure("speech", [&] { play(microphone, QStringLiteral("micfeed"), speech); });
            if (wanted("both"))
                measure("both", [&] {
                    play(microphone, QStringLiteral("micfeed"), speech);
                    play(speaker, QStringLiteral("speaker"), other);
                });
            for (QProcess* player : {&microphone, &speaker}) {
                player->kill();
                player->waitForFinished(2000);
            }
        }
        if (wanted("ended")) {
            if (wanted("hidden")) return fail("the ended scene ends the call on the main window: leave hidden out");
            const Element end = bus_->waitFor(Match::button(text("mac.meeting.live.end")).within(page), patient(10000));
            if (!end || !bus_->press(end)) return fail("no End on the live page");
            // The stored meeting's page takes the live page's place once the call is over.
            Match meetingPage;
            meetingPage.role = ATSPI_ROLE_PUSH_BUTTON;
            const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
            meetingPage.where = [&](const Seen& seen) { return seen.name.startsWith(backTo); };
            meetingPage.what = QStringLiteral("the stored meeting's page");
            if (!bus_->waitFor(meetingPage, patient(60000))) return fail("the meeting's page did not follow the call");
            spin(30000, {});  // what is still held 30 s after the call
            measure("ended");
        }
        if (wanted("hidden")) {
            if (!closeMainWindow(pid_)) return fail("the main window was not found on the display");
            measure("hidden");
        }
        return figures_;
    }

    // `sentence` spoken by espeak-ng in `voice` into "<name>.wav" of the run's folder.
    QString spoken(const char* name, const char* voice, const char* sentence) const {
        const QString file = home_.filePath(QLatin1String(name) + QStringLiteral(".wav"));
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", QLatin1String(voice), "-s", "150", "-w", file, QLatin1String(sentence)});
        return file;
    }

    bool wanted(const char* scene) const { return options_.scenes.contains(QLatin1String(scene)); }

    QMap<QString, Figures> fail(const char* why) {
        std::fprintf(stderr, "velto_bench_app: %s\n", why);
        return {};
    }

    QProcessEnvironment environment() const {
        const QString root = home_.filePath(QStringLiteral("home"));
        QDir().mkpath(root);
        if (!options_.whisper.isEmpty()) installWhisper(root);
        QProcessEnvironment environment = test::freshHomeEnvironment(root);
        environment.insert(QStringLiteral("VELTO_FRAME_COUNTS"), QStringLiteral("500"));
        return environment;
    }

    // The generated model where a verified download leaves it, and the preferences that select it
    // and remember it as verified (its path, size and time, as the library stamps a checked file).
    void installWhisper(const QString& root) const {
        const QString folder = root + QStringLiteral("/.local/share/Velto/Models/huggingface/models/ggerganov/whisper.cpp/") +
                               options_.whisper;
        const QString file = folder + QStringLiteral("/ggml-") + options_.whisper + QStringLiteral(".bin");
        if (QFile::exists(file)) return;
        const auto shape = whisperShape(options_.whisper);
        QDir().mkpath(folder);
        if (!shape || !test::writeGgmlModel(file, *shape, true, 1, test::GgmlDecoder::fixedLine)) {
            std::fprintf(stderr, "velto_bench_app: no model written for %s\n", qPrintable(options_.whisper));
            return;
        }
        const QFileInfo info(file);
        const QString stamp = QStringLiteral("%1:%2:%3").arg(info.canonicalFilePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        QDir().mkpath(root + QStringLiteral("/.config/Velto"));
        QFile preferences(root + QStringLiteral("/.config/Velto/preferences.json"));
        if (!preferences.open(QIODevice::WriteOnly)) return;
        const auto quoted = [](const QString& text) { return QStringLiteral("\"%1\"").arg(text); };
        preferences.write(QStringLiteral("{\"models.selected\": \"velto-whisper-large-v3-turbo\", \"models.whisperFolder\": %1, "
                                         "\"models.whisperVerified\": %2}")
                              .arg(quoted(QFileInfo(folder).canonicalFilePath()), quoted(stamp))
                              .toUtf8());
    }

    bool signIn(const Element& signInSwitch) {
        const QString email = QStringLiteral("demo@velto.test");
        bus_->press(signInSwitch);
        const Element field = bus_->waitFor(Match::field(text("mac.auth.form.email")), patient(10000));
        if (!field || !bus_->type(field, email)) return fail("no e-mail field"), false;
        const Element next = bus_->waitFor(Match::button(text("common.continue")), patient(5000));
        if (!next) return fail("no Continue"), false;
        bus_->press(next);
        const Element codeInstead = bus_->waitFor(Match::button(text("mac.auth.form.email_code")), patient(20000));
        if (!codeInstead) return fail("no password step"), false;
        bus_->press(codeInstead);
        const Element send = bus_->waitFor(Match::button(text("mac.auth.email_code.send")), patient(10000));
        if (!send) return fail("no Send code"), false;
        const qsizetype before = velto_->log().size();
        bus_->press(send);
        const auto code = velto_->waitForLine(QRegularExpression(QStringLiteral("code for demo@velto\\.test: (\\d{6})")), 20000, before);
        const Element codeField = bus_->waitFor(Match::field(text("mac.auth.email_code.code_label")), patient(10000));
        if (!code || !codeField) return fail("no code"), false;
        bus_->type(codeField, *code);
        return true;
    }

    Element passScreensUntilHome(int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        const Match startMeeting = Match::button(text("mac.home.capture.start_meeting"));
        const Match continueButton = Match::button(text("common.continue"));
        while (timer.elapsed() < timeoutMs) {
            auto [which, element] = bus_->waitForAny({startMeeting, continueButton}, int(timeoutMs - timer.elapsed()));
            if (which == 0) return element;
            if (which < 0) break;
            bus_->waitUntil([&] { return element.isEnabled(); }, patient(20000));
            bus_->press(element);
            bus_->waitUntil([&] { return !element.isShowing(); }, patient(10000));
        }
        return {};
    }

    // The scene as it is now: settling, then the measured stretch (with `during` called as it
    // runs). The mouse is kept away from the windows (a hover is a change).
    void measure(const char* scene, const std::function<void()>& during = {}) {
        atspi_generate_mouse_event(1279, 799, "abs", nullptr);
        const int seconds = options_.sceneSeconds.value(QLatin1String(scene), options_.seconds);
        std::fprintf(stderr, "velto_bench_app: %s: settling %d s, measuring %d s\n", scene, options_.settle, seconds);
        spin(options_.settle * 1000, during);
        // The counts logged last before and after the stretch (logged every half second).
        const QMap<QString, double> framesBefore = lastFrameCounts(velto_->log());
        const double ticksBefore = cpuTicks(pid_);
        const QMap<QString, double> threadsBefore = threadTicks(pid_);
        const bool peakReset = resetPeak(pid_);
        double sampledPeak = statusMB(pid_, "VmRSS:");
        QElapsedTimer clock;
        clock.start();
        const qint64 length = qint64(seconds) * 1000;
        while (clock.elapsed() < length) {
            spin(std::min<qint64>(250, length - clock.elapsed()), during);
            sampledPeak = std::max(sampledPeak, statusMB(pid_, "VmRSS:"));
        }
        const double wall = double(clock.elapsed()) / 1000.0;
        const double ticks = cpuTicks(pid_) - ticksBefore;
        const QMap<QString, double> framesAfter = lastFrameCounts(velto_->log());
        Figures figures;
        figures.cpuPercent = 100.0 * ticks / double(sysconf(_SC_CLK_TCK)) / wall;
        figures.peakMB = peakReset ? std::max(statusMB(pid_, "VmHWM:"), sampledPeak) : sampledPeak;
        figures.anonMB = statusMB(pid_, "RssAnon:") + statusMB(pid_, "RssShmem:");
        figures.fileMB = statusMB(pid_, "RssFile:");
        const QMap<QString, double> threadsAfter = threadTicks(pid_);
        for (auto it = threadsAfter.begin(); it != threadsAfter.end(); ++it)
            figures.threadPercent[it.key()] = 100.0 * (it.value() - threadsBefore.value(it.key())) / double(sysconf(_SC_CLK_TCK)) / wall;
        for (auto it = framesAfter.begin(); it != framesAfter.end(); ++it)
            figures.framesPerSecond[it.key()] = (it.value() - framesBefore.value(it.key())) / wall;
        figures_[QString::fromLatin1(scene)] = figures;
        dumpMappings(scene);
    }

    void dumpMappings(const char* scene) const {
        const QByteArray prefix = qgetenv("VELTO_BENCH_SMAPS");
        if (prefix.isEmpty()) return;
        QFile out(QString::fromLocal8Bit(prefix) + QLatin1Char('-') + QLatin1String(scene) + QStringLiteral(".txt"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(readProc(pid_, "smaps"));
    }

    void spin(qint64 ms, const std::function<void()>& during) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (during) during();
            velto::test::spinFor(int(std::min<qint64>(100, ms - clock.elapsed())));
        }
    }

    const Options& options_;
    QTemporaryDir home_;
    std::unique_ptr<Driver> bus_;
    std::unique_ptr<AppProcess> velto_;
    qint64 pid_ = 0;
    double startSeconds_ = -1;
    QMap<QString, Figures> figures_;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == QLatin1String("--seconds")) options.seconds = std::max(1, value.toInt());
        else if (name == QLatin1String("--settle")) options.settle = std::max(0, value.toInt());
        else if (name == QLatin1String("--runs")) options.runs = std::max(1, value.toInt());
        else if (name == QLatin1String("--scenes")) options.scenes = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (name == QLatin1String("--build")) options.build = value;
        else if (name == QLatin1String("--log")) options.log = value;
        else if (name == QLatin1String("--patience")) options.patience = std::max(1, value.toInt());
        else if (name == QLatin1String("--whisper")) options.whisper = value;
        else if (name == QLatin1String("--scene-seconds"))
            for (const QString& pair : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.sceneSeconds[pair.section(QLatin1Char('='), 0, 0)] = std::max(1, pair.section(QLatin1Char('='), 1).toInt());
        else std::fprintf(stderr, "velto_bench_app: unknown option %s\n", qPrintable(name));
    }
    return options;
}

QString range(std::vector<double> values, const char* format) {
    if (values.empty()) return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    const double median = values.size() % 2 ? values[values.size() / 2]
                                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    if (values.size() == 1) return QString::asprintf(format, values.front());
    return QString::asprintf(format, values.front()) + QStringLiteral(" / ") + QString::asprintf(format, median);
}

}  // namespace

int main(int argc, char** argv) {
    // Under a display, a sound server, a keyring and a tray host of its own.
    if (!qEnvironmentVariableIsSet("VELTO_SERVICES_INNER")) {
        std::vector<char*> wrapped;
        static char services[] = "keyring,tray,pulse";
        static char separator[] = "--";
        std::string script = VELTO_SOURCE_DIR "/scripts/with-services";
        wrapped.push_back(script.data());
        wrapped.push_back(services);
        wrapped.push_back(separator);
        for (int i = 0; i < argc; ++i) wrapped.push_back(argv[i]);
        wrapped.push_back(nullptr);
        execv(script.c_str(), wrapped.data());
        std::perror("velto_bench_app: scripts/with-services");
        return 1;
    }
    QCoreApplication app(argc, argv);
    const Options options = parse(QCoreApplication::arguments());
    if (!QFileInfo::exists(options.build + QStringLiteral("/src/app/velto"))) {
        std::fprintf(stderr, "velto_bench_app: no velto in %s\n", qPrintable(options.build));
        return 1;
    }
    std::vector<QMap<QString, Figures>> runs;
    for (int run = 0; run < options.runs; ++run) {
        Run one(options);
        QMap<QString, Figures> figures = one.go();
        if (figures.isEmpty()) {
            const QString saved = QDir::temp().filePath(QStringLiteral("velto-bench-app-%1.log").arg(getpid()));
            QFile file(saved);
            if (file.open(QIODevice::WriteOnly)) file.write(one.log().toUtf8());
            std::fprintf(stderr, "velto_bench_app: run %d failed; Velto's log in %s\n", run + 1, qPrintable(saved));
            return 1;
        }
        runs.push_back(std::move(figures));
        if (!options.log.isEmpty()) {
            QFile file(options.log);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(one.log().toUtf8());
        }
    }

    // The table: min / median over the runs (one figure for one run).
    std::printf("\n%-8s %-34s %-15s %-15s %s\n", "scene", "frames/s by window", "CPU % of core", "peak RSS MB",
                "RSS at end: own / files MB");
    for (const QString& scene : options.scenes) {
        QStringList windows;
        for (const auto& run : runs)
            for (const QString& window : run.value(scene).framesPerSecond.keys())
                if (!windows.contains(window)) windows << window;
        QStringList frames;
        for (const QString& window : windows) {
            std::vector<double> values;
            for (const auto& run : runs) values.push_back(run.value(scene).framesPerSecond.value(window));
            if (*std::max_element(values.begin(), values.end()) > 0 || window == QLatin1String("main"))
                frames << window + QLatin1Char(' ') + range(values, "%.1f");
        }
        std::vector<double> cpu, peak, anon, file;
        for (const auto& run : runs) {
            if (!run.contains(scene)) continue;
            cpu.push_back(run.value(scene).cpuPercent);
            peak.push_back(run.value(scene).peakMB);
            anon.push_back(run.value(scene).anonMB);
            file.push_back(run.value(scene).fileMB);
        }
        std::printf("%-8s %-34s %-15s %-15s %s / %s\n", qPrintable(scene), qPrintable(frames.join(QStringLiteral(", "))),
                    qPrintable(range(cpu, "%.1f")), qPrintable(range(peak, "%.0f")), qPrintable(range(anon, "%.0f")),
                    qPrintable(range(file, "%.0f")));
    }
    std::vector<double> starts;
    for (const auto& run : runs)
        if (run.contains(QStringLiteral("start"))) starts.push_back(run.value(QStringLiteral("start")).startSeconds);
    if (!starts.empty()) std::printf("\nstart → home page, signed in: %s s\n", qPrintable(range(starts, "%.2f")));
    // Where the time goes: the busiest threads of each scene's first run (≥ 1 % of a core).
    std::printf("\nthreads (%% of a core, first run)\n");
    for (const QString& scene : options.scenes) {
        const QMap<QString, double> threads = runs.front().value(scene).threadPercent;
        std::vector<std::pair<double, QString>> busiest;
        for (auto it = threads.begin(); it != threads.end(); ++it)
            if (it.value() >= 1) busiest.emplace_back(it.value(), it.key());
        std::sort(busiest.rbegin(), busiest.rend());
        QStringList shown;
        for (const auto& [percent, name] : busiest) shown << QStringLiteral("%1 %2").arg(name).arg(percent, 0, 'f', 1);
        std::printf("%-8s %s\n", qPrintable(scene), qPrintable(shown.join(QStringLiteral(", "))));
    }
    return 0;
}
