// Velto as a person starts it: the velto program under the virtual display with a tray host, the
// sound server and the keyring, on the fake service, driven over the accessibility bus. The tray
// item shows; a later start hands its settings link to the first and exits 0; SIGTERM during a
// recording stops it through the quit gate and exits 0; the next start is still signed in and
// lists the meeting. Signed out, Google in the browser signs in through a browser that follows the
// start page's redirect and hands the link to a second start, which passes it to the first.
#include "accounts/KeychainStores.h"
#include "accounts/SignInCallbackChannel.h"
#include "api/TokenStore.h"
#include "core/Paths.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/IntegrationRoutes.h"
#include "fakes/ServerSignInRoutes.h"
#include "platform/keychain/Keychain.h"
#include "support/AtspiDriver.h"
#include "support/TaskWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

using namespace velto;
using namespace velto::core;
using velto::test::atspi::Driver;
using velto::test::atspi::Element;
using velto::test::atspi::Match;

namespace {

const QString kVelto = QStringLiteral(VELTO_APP_BINARY);

// The display as it is, into <build>/screenshots/<name>.png (ffmpeg's X11 grab), when the test
// fails or VELTO_E2E_SCREENSHOTS is set.
void screenshot(const QString& name) {
    if (!::testing::Test::HasFailure() && !qEnvironmentVariableIsSet("VELTO_E2E_SCREENSHOTS")) return;
    const QString folder = QStringLiteral(VELTO_BUILD_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    QProcess::execute(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1280x800", "-i",
                                                 qEnvironmentVariable("DISPLAY"), "-frames:v", "1",
                                                 folder + "/" + name + ".png"});
}

// A user of the service signed in already, past the permission review and the readiness screen.
void signInStored(fakes::FakeVeltoService& service, const QString& email) {
    const auto issued = service.issueTokens(service.addUser(email).id);
    accounts::KeychainTokenStore tokens(platform::keychain::Keychain::system(), QStringLiteral("velto.mac"));
    tokens.save({issued.accessToken, issued.refreshToken});
    Preferences preferences(paths::configDirectory() + QStringLiteral("/preferences.json"));
    preferences.setValue("setup.readinessReviewed", true);
    preferences.setValue("permissions.hasCompletedReview", true);
}

// The browser: it fetches the page and opens the address the page sends it on to, as the desktop
// opens a link of Velto's scheme: by starting $VELTO_PROGRAM with it. Its path ("xdg-open" in
// the folder), or empty when it cannot be written.
QString writeBrowser(const QTemporaryDir& bin) {
    const QString browser = bin.filePath(QStringLiteral("xdg-open"));
    QFile script(browser);
    if (!script.open(QIODevice::WriteOnly)) return {};
    script.write("#!/bin/sh\n"
                 "location=$(curl -s -o /dev/null -w '%{redirect_url}' \"$1\")\n"
                 "exec \"$VELTO_PROGRAM\" \"$location\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return browser;
}

class Velto {
public:
    explicit Velto(const QUrl& service, QStringList arguments = {}, QProcessEnvironment environment =
                                                                        QProcessEnvironment::systemEnvironment()) {
        environment.insert(QStringLiteral("VELTO_API_BASE_URL"), service.toString());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { log += QString::fromUtf8(process.readAll()); });
        process.start(kVelto, arguments);
    }
    ~Velto() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
    bool says(const QString& line, int timeoutMs) {
        return test::spinUntil([&] { return log.contains(line); }, timeoutMs);
    }
    bool exits(int timeoutMs) {
        return test::spinUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    [[nodiscard]] bool running() const { return process.state() != QProcess::NotRunning; }
    QProcess process;
    QString log;
};

}  // namespace

// A StatusNotifierItem host's watcher on the session bus, as the desktops' panels run one: it says
// a host is there and keeps the items that register.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }
    QStringList items_;

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // An item names its bus name or only its path (then the sender is its service).
        items_ << (service.startsWith(QLatin1Char('/')) ? message.service() + service : service);
    }
    void RegisterStatusNotifierHost(const QString&) {}
};

// The labels of a dbusmenu layout, depth first.
void collectLabels(const QDBusArgument& argument, QStringList& labels) {
    argument.beginStructure();
    int id = 0;
    QVariantMap properties;
    argument >> id >> properties;
    if (properties.contains(QStringLiteral("label"))) labels << properties.value(QStringLiteral("label")).toString();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    argument.endArray();
    argument.endStructure();
}

// Under a StatusNotifierItem host the tray item's menu is exported over com.canonical.dbusmenu,
// which the host reads: its rows are there by their labels, Quit among them.
TEST(DesktopEndToEnd, TheTrayMenuIsExportedOverDbusmenuToAStatusNotifierHost) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("dana@example.test"));

    Velto velto(service.rootUrl());
    ASSERT_TRUE(velto.says("The tray item is shown", 20000)) << velto.log.toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return !watcher.items_.isEmpty(); }, 10000)) << "no item registered with the host";
    QString itemService = watcher.items_.first();
    if (const qsizetype slash = itemService.indexOf(QLatin1Char('/')); slash > 0) itemService.truncate(slash);
    // The item says where its menu is; the menu answers its layout.
    QDBusMessage menuPath = QDBusMessage::createMethodCall(itemService, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    menuPath << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    // The first answer may wait for the launch's end (on the main thread), which an instrumented
    // build on a loaded machine takes seconds over.
    QDBusPendingCall pathCall = bus.asyncCall(menuPath, 20000);
    ASSERT_TRUE(test::spinUntil([&] { return pathCall.isFinished(); }, 21000));
    ASSERT_FALSE(pathCall.isError()) << pathCall.error().message().toStdString();
    const QString path = qvariant_cast<QDBusVariant>(pathCall.reply().arguments().value(0)).variant().value<QDBusObjectPath>().path();
    ASSERT_FALSE(path.isEmpty()) << "the item names no menu";

    QDBusMessage layout = QDBusMessage::createMethodCall(itemService, path, QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    QStringList labels;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            QDBusPendingCall call = bus.asyncCall(layout, 5000);
            test::spinUntil([&] { return call.isFinished(); }, 6000);
            if (call.isError() || call.reply().arguments().size() < 2) return false;
            labels.clear();
            collectLabels(call.reply().arguments().at(1).value<QDBusArgument>(), labels);
            return labels.contains(strings::text("mac.menu.bar.quit"));
        },
        10000))
        << "the exported menu: " << labels.join(QStringLiteral(" | ")).toStdString();
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

// The account cell is named after the user's display name (the fake service's first name, the
// e-mail's local part), never after the e-mail.
Match accountCell(const QString& name) { return Match::named(strings::format("mac.sidebar.account.open_settings", {name})); }

TEST(DesktopEndToEnd, TrayLinksHandOverARecordingSurvivesSigtermAndTheNextStartListsIt) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("dana@example.test"));
    Driver bus;

    auto first = std::make_unique<Velto>(service.rootUrl());
    ASSERT_TRUE(first->says("Velto is running", 20000)) << first->log.toStdString();
    EXPECT_TRUE(first->says("The tray item is shown", 5000)) << first->log.toStdString();
    // The virtual display has no graphics card: OpenGL would draw in software, so Qt Quick's own
    // software renderer draws the windows (and everything below goes through it), unless the
    // environment the tests run in chose how to draw.
    const bool chosen = qEnvironmentVariableIsSet("QSG_RHI_BACKEND") || qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
                        qEnvironmentVariableIsSet("QSG_RENDER_LOOP");
    EXPECT_EQ(first->log.contains("Qt Quick's software renderer draws the windows"), !chosen) << first->log.toStdString();

    // A later start hands over its link and exits at once.
    Velto second(service.rootUrl(), {QStringLiteral("velto.mac://settings/general")});
    ASSERT_TRUE(second.exits(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0) << second.log.toStdString();
    EXPECT_TRUE(first->says("Settings open at general", 60000)) << first->log.toStdString();

    // The link opened Settings; its sidebar leads back to the section with the capture controls,
    // where the account cell shows the signed-in account.
    const Element back = bus.waitFor(
        Match::button(strings::format("mac.shell.back.accessibility", {strings::text("mac.sidebar.section.home")})), 20000);
    ASSERT_TRUE(back);
    ASSERT_TRUE(bus.press(back));
    EXPECT_TRUE(bus.waitFor(accountCell(QStringLiteral("dana")), 20000)) << "signed in from the stored session";

    // Record, then SIGTERM: the quit gate stops the recording before Velto exits 0.
    const Element record = bus.waitFor(Match::button(strings::text("mac.home.capture.start_meeting")), 20000);
    ASSERT_TRUE(record);
    ASSERT_TRUE(bus.press(record));
    const bool recording = first->says("Recorder: recording", 30000);
    screenshot(QStringLiteral("app-e2e-recording"));
    ASSERT_TRUE(recording) << first->log.toStdString();
    // A little of the meeting: the live page's elapsed time moves past the start.
    EXPECT_TRUE(bus.waitFor(Match::button(strings::text("mac.meeting.live.end")), 20000));
    first->process.terminate();
    ASSERT_TRUE(first->exits(60000)) << first->log.toStdString();
    EXPECT_EQ(first->process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->process.exitCode(), 0) << first->log.toStdString();
    EXPECT_TRUE(first->log.contains("Recorder: idle")) << "stopped before the exit";
    first.reset();

    // The next start is still signed in and lists the meeting on the home timeline.
    Velto again(service.rootUrl());
    ASSERT_TRUE(again.says("Velto is running", 20000)) << again.log.toStdString();
    EXPECT_TRUE(bus.waitFor(accountCell(QStringLiteral("dana")), 20000)) << again.log.toStdString();
    const QString row = strings::format("mac.home.timeline.open_meeting", {strings::text("mac.home.timeline.row.untitled")});
    EXPECT_TRUE(bus.waitFor(Match::button(row), 20000)) << "the stored meeting is listed";
    screenshot(QStringLiteral("app-e2e-shell"));
    again.process.terminate();
    EXPECT_TRUE(again.exits(30000));
    EXPECT_EQ(again.process.exitCode(), 0);
}

// A way of drawing the person chose is kept: OpenGL asked for draws with OpenGL, even in software.
TEST(DesktopEndToEnd, AGraphicsChoiceOfThePersonIsKept) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("dana@example.test"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    Velto velto(service.rootUrl(), {}, environment);
    ASSERT_TRUE(velto.says("Velto is running", 20000)) << velto.log.toStdString();
    EXPECT_FALSE(velto.log.contains("software renderer")) << velto.log.toStdString();
    velto.process.terminate();
    EXPECT_TRUE(velto.exits(30000));
    EXPECT_EQ(velto.process.exitCode(), 0) << velto.log.toStdString();
}

// SIGTERM while a recording prepares (the policy that the start waits for answers late): the
// preparation ends and Velto exits 0 within 5 s, the recorder idle and nothing recorded.
TEST(DesktopEndToEnd, SigtermWhileARecordingPreparesEndsItAndQuitsWithinFiveSeconds) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("dana@example.test"));
    Driver bus;

    Velto velto(service.rootUrl());
    ASSERT_TRUE(velto.says("Velto is running", 20000)) << velto.log.toStdString();
    const Element record = bus.waitFor(Match::button(strings::text("mac.home.capture.start_meeting")), 20000);
    ASSERT_TRUE(record) << velto.log.toStdString();
    // From here the policy answers after a minute: the start waits for it (at most 5 s) while preparing.
    for (const char* path : {"policy", "policy/features"})
        service.http().script("GET", service.v1(QString::fromLatin1(path)), [&service](const fakes::HttpRequest& request) {
            return service.http().routeAnswer(request).after(60000);
        }, -1);
    ASSERT_TRUE(bus.press(record));
    ASSERT_TRUE(velto.says("Recorder: preparing", 20000)) << velto.log.toStdString();
    QElapsedTimer quitting;
    quitting.start();
    velto.process.terminate();
    ASSERT_TRUE(velto.exits(5000)) << velto.log.toStdString();
    EXPECT_LT(quitting.elapsed(), 5000);
    EXPECT_EQ(velto.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velto.process.exitCode(), 0) << velto.log.toStdString();
    EXPECT_TRUE(velto.log.contains("Recorder: idle")) << velto.log.toStdString();
    EXPECT_FALSE(velto.log.contains("Recorder: recording")) << velto.log.toStdString();
}

// A database that cannot be opened, even by the store's recovery: a folder where the file should
// be (nothing can be opened or set aside there), or a file another process holds locked. The
// start says why in its log and in a dialog that a person started from the desktop reads, and
// ends with exit status 1 once the dialog is closed; nothing is moved or removed.
TEST(DesktopEndToEnd, ADatabaseThatCannotBeOpenedIsNamedInADialogAndTheStartEndsWithExitOne) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    const QString database = paths::appSupportDirectory() + QStringLiteral("/velto.sqlite");
    const QString aside = database + QStringLiteral(".aside");
    QFile::remove(aside);
    const bool hadOne = QFile::exists(database) && QFile::rename(database, aside);
    ASSERT_TRUE(QDir().mkpath(paths::appSupportDirectory()));
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    Driver bus;
    const QString message = QStringLiteral("Velto couldn't open its database: ");

    for (const char* how : {"a folder in its place", "a file locked by another process"}) {
        SCOPED_TRACE(how);
        int lockedFile = -1;
        if (QLatin1String(how).startsWith(QLatin1String("a folder"))) {
            ASSERT_TRUE(QDir().mkpath(database + QStringLiteral("/inside")));
        } else {
            // SQLite's own locks are byte-range locks: a write lock over the whole file refuses them.
            lockedFile = ::open(QFile::encodeName(database).constData(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(lockedFile, 0);
            ASSERT_EQ(::lockf(lockedFile, F_TLOCK, 0), 0);
        }

        Velto velto(service.rootUrl());
        const Element dialogText = bus.waitFor(Match::containing(message), 30000);
        screenshot(QStringLiteral("app-e2e-database-message"));
        ASSERT_TRUE(dialogText) << velto.log.toStdString();
        EXPECT_TRUE(velto.running()) << "the dialog waits for the person";
        const Element ok = bus.waitFor(Match::button(QStringLiteral("OK")), 5000);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(bus.press(ok));
        ASSERT_TRUE(velto.exits(10000)) << velto.log.toStdString();
        EXPECT_EQ(velto.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto.process.exitCode(), 1) << velto.log.toStdString();
        EXPECT_TRUE(velto.log.contains(message)) << velto.log.toStdString();
        EXPECT_FALSE(velto.log.contains(QLatin1String("Velto is running"))) << velto.log.toStdString();

        if (lockedFile >= 0) {
            EXPECT_TRUE(QFileInfo(database).isFile()) << "the locked file stays where it was";
            ::close(lockedFile);
            QFile::remove(database);
        } else {
            EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral("/inside"))) << "nothing was moved or removed";
            QDir(database).removeRecursively();
        }
    }
    if (hadOne) QFile::rename(aside, database);
}

// A database file that is not a database: the start sets it aside, opens a new one and tells the
// person so in the main window, naming where the old file went; closed, the notice leaves Velto
// running on the new database, and the old file keeps its bytes.
TEST(DesktopEndToEnd, AnUnreadableDatabaseIsSetAsideAndThePersonIsToldWhere) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    const QString folder = paths::appSupportDirectory();
    const QString database = folder + QStringLiteral("/velto.sqlite");
    const QString aside = database + QStringLiteral(".aside");
    QFile::remove(aside);
    const bool hadOne = QFile::exists(database) && QFile::rename(database, aside);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList unreadable{QStringLiteral("velto-unreadable-*.sqlite")};
    const QStringList earlier = QDir(folder).entryList(unreadable, QDir::Files);
    QByteArray garbage(8192, 0);
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) % 251);
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    Driver bus;

    Velto velto(service.rootUrl());
    // The notice's text up to the file's place, then the file itself.
    const QString told = strings::format("mac.database.set_aside.message", {QStringLiteral("\x01")}).section(QChar(1), 0, 0);
    const Element notice = bus.waitFor(Match::containing(told), 30000);
    screenshot(QStringLiteral("app-e2e-database-set-aside"));
    ASSERT_TRUE(notice) << velto.log.toStdString();
    QStringList moved = QDir(folder).entryList(unreadable, QDir::Files);
    for (const QString& name : earlier) moved.removeAll(name);
    ASSERT_EQ(moved.size(), 1) << moved.join(',').toStdString();
    const QString movedPath = QDir(folder).filePath(moved.front());
    EXPECT_TRUE(bus.waitFor(Match::containing(movedPath), 5000)) << "the notice names where the file went";
    const Element ok = bus.waitFor(Match::button(strings::text("common.ok")), 5000);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(bus.press(ok));
    ASSERT_TRUE(velto.says("Velto is running", 20000)) << velto.log.toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return !bus.find(Match::containing(told)); }, 10000)) << "the notice closed";
    EXPECT_TRUE(velto.running());
    {
        QFile file(movedPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), garbage) << "the old file keeps its bytes";
    }
    velto.process.terminate();
    EXPECT_TRUE(velto.exits(30000));
    EXPECT_EQ(velto.process.exitCode(), 0) << velto.log.toStdString();

    QFile::remove(movedPath);
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(database + QLatin1String(suffix));
    if (hadOne) QFile::rename(aside, database);
}

TEST(DesktopEndToEnd, GoogleInTheBrowserSignsInThroughTheLinkTheBrowserHandsBack) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    fakes::installServerSignInRoutes(service, QStringLiteral("velto.mac"));
    const QString user = service.addUser(QStringLiteral("gail@example.test")).id;
    service.state["browser_user"] = user.toStdString();
    {
        // Signed out, past the permission review and the readiness screen.
        accounts::KeychainTokenStore(platform::keychain::Keychain::system(), QStringLiteral("velto.mac")).clear();
        Preferences preferences(paths::configDirectory() + QStringLiteral("/preferences.json"));
        preferences.setValue("setup.readinessReviewed", true);
        preferences.setValue("permissions.hasCompletedReview", true);
    }
    // The browser follows the start page's redirect and hands the link to a second start.
    QTemporaryDir bin;
    const QString browser = writeBrowser(bin);
    ASSERT_FALSE(browser.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTO_PROGRAM"), kVelto);
    environment.insert(QStringLiteral("DEFAULT_BROWSER"), browser);
    environment.insert(QStringLiteral("BROWSER"), browser);
    environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    Driver bus;

    Velto velto(service.rootUrl(), {}, environment);
    ASSERT_TRUE(velto.says("Velto is running", 20000)) << velto.log.toStdString();
    const Element google = bus.waitFor(Match::button(strings::text("mac.auth.form.continue_google")), 20000);
    screenshot(QStringLiteral("app-e2e-sign-in"));
    ASSERT_TRUE(google) << velto.log.toStdString();
    ASSERT_TRUE(bus.press(google));

    const bool signedIn = bool(bus.waitFor(accountCell(QStringLiteral("gail")), 30000));
    screenshot(QStringLiteral("app-e2e-signed-in"));
    EXPECT_TRUE(signedIn) << velto.log.toStdString();
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("auth/handoff"))), 1);
    velto.process.terminate();
    EXPECT_TRUE(velto.exits(30000));
}

// A settings link of a later start reaches the running Velto over its user-only channel: the
// first shows the privacy page, scrolls to the permissions card and lights it.
TEST(DesktopEndToEnd, ASettingsLinkOfALaterStartLightsItsCardInTheFirst) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("erin@example.test"));
    Velto first(service.rootUrl());
    ASSERT_TRUE(first.says("Velto is running", 20000)) << first.log.toStdString();

    Velto second(service.rootUrl(), {QStringLiteral("velto.mac://settings/privacy/permissions")});
    ASSERT_TRUE(second.exits(10000));
    EXPECT_EQ(second.process.exitCode(), 0) << second.log.toStdString();
    EXPECT_TRUE(first.says("Settings open at privacy", 20000)) << first.log.toStdString();
    const bool lit = first.says("Settings page privacy lights permissions", 20000);
    screenshot(QStringLiteral("app-e2e-settings-link"));
    EXPECT_TRUE(lit) << first.log.toStdString();
    first.process.terminate();
    EXPECT_TRUE(first.exits(30000));
}

// While one Velto holds the link socket, a later start never opens the store, whatever it brings:
// a link too long to hand over, or one holding a line break, is dropped with a message and the
// start ends; the links that can travel reach the running one, and so does word of the dropped
// link (its length and why, never the link itself), for the running one to say.
TEST(DesktopEndToEnd, ALinkThatCannotBeHandedOverNeverStartsASecondVelto) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    QStringList received;
    accounts::SignInCallbackChannel running(accounts::SignInCallbackChannel::defaultPath(QStringLiteral("velto.mac")), {});
    ASSERT_EQ(running.listen(), accounts::SignInCallbackChannel::Listening::listening);
    running.setTextHandler([&](const QString& text) { received << text; });
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    const QString kept = QStringLiteral("velto.mac://settings/privacy/permissions");
    const QStringList refused = {QStringLiteral("velto.mac://settings/general?") + QString(16400, QLatin1Char('x')),
                                 QStringLiteral("velto.mac://settings/general\nvelto.mac://auth?code=1")};
    for (const QString& link : refused) {
        Velto second(QUrl(QStringLiteral("http://127.0.0.1:9")), {link, kept}, environment);
        ASSERT_TRUE(second.exits(20000)) << second.log.toStdString();
        EXPECT_EQ(second.process.exitCode(), 1) << second.log.toStdString();
        EXPECT_TRUE(second.log.contains(QStringLiteral("Velto dropped a link it cannot hand over"))) << second.log.toStdString();
        EXPECT_FALSE(second.log.contains(QStringLiteral("starting; data in"))) << second.log.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data/Velto/velto.sqlite"))));
    EXPECT_TRUE(test::spinUntil([&] { return received.size() == 4; }, 5000));
    EXPECT_EQ(received, (QStringList{kept, QStringLiteral("velto-instance:dropped-link:16429:too-long"), kept,
                                     QStringLiteral("velto-instance:dropped-link:52:line-break")}));
}

// The running Velto says that a later start dropped a link, in its window, which the notice does
// not hold: the person can go on (a section of the sidebar opens beneath it) and closes it.
TEST(DesktopEndToEnd, ALinkALaterStartDroppedIsSaidInTheRunningVelto) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    signInStored(service, QStringLiteral("fay@example.test"));
    Driver bus;
    Velto first(service.rootUrl());
    ASSERT_TRUE(first.says("Velto is running", 20000)) << first.log.toStdString();
    ASSERT_TRUE(bus.waitFor(Match::button(strings::text("mac.home.capture.start_meeting")), 30000)) << first.log.toStdString();

    const QString link = QStringLiteral("velto.mac://settings/general?") + QString(20000, QLatin1Char('x'));
    Velto second(service.rootUrl(), {link});
    ASSERT_TRUE(second.exits(20000)) << second.log.toStdString();
    EXPECT_EQ(second.process.exitCode(), 1) << second.log.toStdString();
    const QString said = strings::format("mac.links.dropped.too_long", {int(link.size())});
    const Element notice = bus.waitFor(Match::containing(said), 15000);
    screenshot(QStringLiteral("app-e2e-dropped-link"));
    ASSERT_TRUE(notice) << first.log.toStdString();
    EXPECT_TRUE(bus.find(Match::containing(strings::text("mac.links.dropped.title"))));
    EXPECT_TRUE(first.log.contains(QStringLiteral("dropped a link"))) << first.log.toStdString();
    EXPECT_FALSE(first.log.contains(QString(64, QLatin1Char('x')))) << "the link itself reached the running Velto";

    // Not modal: the sidebar still takes a press while it shows.
    const Element folders = bus.waitFor(Match::button(strings::text("mac.sidebar.section.folders")), 5000);
    ASSERT_TRUE(folders);
    ASSERT_TRUE(bus.press(folders));
    const bool opened = bool(bus.waitFor(Match::button(strings::text("mac.folders.page.empty.create")), 10000));
    screenshot(QStringLiteral("app-e2e-dropped-link-folders"));
    EXPECT_TRUE(opened) << "the Folders page did not open beneath the notice";
    EXPECT_TRUE(bus.find(Match::containing(said))) << "the notice went before it was closed";
    const Element close = bus.waitFor(Match::button(strings::text("common.close")), 5000);
    ASSERT_TRUE(close);
    ASSERT_TRUE(bus.press(close));
    EXPECT_TRUE(test::spinUntil([&] { return !bus.find(Match::containing(said)); }, 10000)) << "the notice did not close";
    first.process.terminate();
    EXPECT_TRUE(first.exits(30000));
    EXPECT_EQ(first.process.exitCode(), 0) << first.log.toStdString();
}

// The development seed's integrations reach the running Velto; an integration connected in the
// browser (the fake's loopback page, followed by a browser that hands the link it is sent back to
// a second start) reaches the first through the forwarded link, which reloads the catalogue.
TEST(DesktopEndToEnd, AnIntegrationConnectedInTheBrowserReachesTheRunningVeltoThroughTheForwardedLink) {
    if (!QFileInfo::exists(kVelto)) GTEST_SKIP() << "the velto program is not built";
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    fakes::IntegrationRoutes routes(service, QStringLiteral("velto.mac"));
    {
        std::ifstream seed(qEnvironmentVariable("VELTO_TEST_SOURCE_DIR").toStdString() + "/resources/dev/seed.json");
        ASSERT_TRUE(seed.good());
        routes.seed(nlohmann::json::parse(seed).at("integrations"));
    }
    signInStored(service, QStringLiteral("ivy@example.test"));
    QTemporaryDir bin;
    const QString browser = writeBrowser(bin);
    ASSERT_FALSE(browser.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELTO_PROGRAM"), kVelto);
    environment.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));

    Velto velto(service.rootUrl(), {}, environment);
    ASSERT_TRUE(velto.says("Velto is running", 20000)) << velto.log.toStdString();
    ASSERT_TRUE(velto.says("Integrations: 6 in the catalogue, 6 connections", 30000)) << velto.log.toStdString();

    // The service's sign-in page for a second document account, as the application asks for it.
    const auto tokens = service.issueTokens(service.userByEmail(QStringLiteral("ivy@example.test"))->id);
    QNetworkAccessManager network;
    QUrl connect = service.rootUrl();
    connect.setPath(service.v1(QStringLiteral("integrations/team-docs/connect")));
    QNetworkRequest asking(connect);
    asking.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    asking.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = network.post(asking, QByteArray(R"({"return_to":"mac"})"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString address = QString::fromStdString(nlohmann::json::parse(reply->readAll().toStdString())["data"]["url"]);
    reply->deleteLater();
    ASSERT_TRUE(address.startsWith(QLatin1String("http://127.0.0.1:"))) << address.toStdString();

    QProcess visit;
    visit.setProcessEnvironment(environment);
    visit.setProcessChannelMode(QProcess::MergedChannels);
    visit.start(browser, {address});
    ASSERT_TRUE(test::spinUntil([&] { return visit.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(visit.exitCode(), 0) << QString::fromUtf8(visit.readAll()).toStdString();
    const bool claimed = velto.says("An integrations link came in", 20000);
    const bool reloaded = velto.says("Integrations: 6 in the catalogue, 7 connections", 20000);
    screenshot(QStringLiteral("app-e2e-integration-connected"));
    EXPECT_TRUE(claimed && reloaded) << velto.log.toStdString() << "\nthe browser: " << QString::fromUtf8(visit.readAll()).toStdString();
    velto.process.terminate();
    EXPECT_TRUE(velto.exits(30000));
}

#include "DesktopEndToEndTest.moc"
