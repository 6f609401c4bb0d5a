// The XDG autostart entry under a temporary config folder: what is written (and that the
// desktop's validator accepts it, whatever the program's path holds), what is read as ours, and
// that an entry of anyone else is never read as ours, replaced or removed.
#include "platform/loginitem/LoginItemService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velto::platform::loginitem::LoginItemError;
using velto::platform::loginitem::LoginItemStatus;
using velto::platform::loginitem::XdgAutostartService;

namespace {

class Autostart : public ::testing::Test {
protected:
    XdgAutostartService service(const QString& executable = QStringLiteral("/usr/bin/velto")) const {
        return XdgAutostartService({QStringLiteral("velto.mac"), executable, QStringLiteral("Velto"), home.path()});
    }
    QString entry() const { return home.path() + QStringLiteral("/autostart/velto.mac.desktop"); }
    QByteArray entryBytes() const {
        QFile file(entry());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeEntry(const QByteArray& text) const {
        QDir().mkpath(home.path() + QStringLiteral("/autostart"));
        QFile file(entry());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The validator's findings; empty when it accepts the file.
    static QString validate(const QString& path) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (tool.isEmpty()) return QStringLiteral("desktop-file-validate is missing (Debian package desktop-file-utils)");
        QProcess process;
        process.start(tool, {path});
        process.waitForFinished(10000);
        const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !output.isEmpty())
            return output.isEmpty() ? QStringLiteral("validator failed") : output;
        return {};
    }

    QTemporaryDir home;
};

TEST_F(Autostart, TurningOnWritesAnEntryTheValidatorAcceptsForAnyPath) {
    struct Case {
        QString executable;
        QString exec;  // the Exec line as the file holds it
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/velto"), QStringLiteral(R"(Exec="/usr/bin/velto")")},
        {QStringLiteral("/home/ana/My Apps/velto"), QStringLiteral(R"(Exec="/home/ana/My Apps/velto")")},
        {QStringLiteral("/opt/100% velto/velto"), QStringLiteral(R"(Exec="/opt/100%% velto/velto")")},
        {QStringLiteral("/opt/a\"b/$HOME/`x`/velto"), QStringLiteral(R"(Exec="/opt/a\\"b/\\$HOME/\\`x\\`/velto")")},
        {QStringLiteral("/opt/back\\slash;&|<>*?#()'~/velto"), QStringLiteral(R"(Exec="/opt/back\\\\slash;&|<>*?#()'~/velto")")},
        {QStringLiteral("/opt/Vélto ✓/velto"), QStringLiteral(R"(Exec="/opt/Vélto ✓/velto")")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        auto autostart = service(c.executable);
        EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
        autostart.registerItem();
        EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
        const QString text = QString::fromUtf8(entryBytes());
        EXPECT_TRUE(text.split(u'\n').contains(c.exec)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nX-Velto-LoginItem=velto.mac\n")));
        EXPECT_EQ(validate(entry()).toStdString(), "");
        // Written in one step: nothing but the entry is left in the folder.
        EXPECT_EQ(QDir(home.path() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("velto.mac.desktop")});
        autostart.unregisterItem();
        EXPECT_FALSE(QFile::exists(entry()));
    }
}

TEST_F(Autostart, APathWithAControlCharacterIsRefusedAndNothingIsWritten) {
    auto autostart = service(QStringLiteral("/opt/velto\x01/velto"));
    EXPECT_THROW(autostart.registerItem(), LoginItemError);
    EXPECT_FALSE(QFile::exists(entry()));
    // A relative or empty path names no program to start.
    for (const QString& path : {QString(), QStringLiteral("velto")}) {
        auto other = service(path);
        EXPECT_THROW(other.registerItem(), LoginItemError);
        EXPECT_FALSE(QFile::exists(entry()));
    }
}

TEST_F(Autostart, AnEntryOfAnyoneElseIsNeitherOursNorReplacedNorRemoved) {
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nName=Velto\nExec=/usr/bin/velto --tray\n";
    writeEntry(foreign);
    auto autostart = service();
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    try {
        autostart.registerItem();
        ADD_FAILURE() << "registered over an entry that is not ours";
    } catch (const LoginItemError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(entry())) << error.what();
    }
    autostart.unregisterItem();
    EXPECT_EQ(entryBytes(), foreign);
    // Our key in another group does not make it ours.
    const QByteArray elsewhere = foreign + "[Desktop Action x]\nX-Velto-LoginItem=velto.mac\n";
    writeEntry(elsewhere);
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    autostart.unregisterItem();
    EXPECT_EQ(entryBytes(), elsewhere);
    // Other programs' entries beside ours stay.
    QFile::remove(entry());
    QFile other(home.path() + QStringLiteral("/autostart/other.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(foreign);
    other.close();
    autostart.registerItem();
    autostart.unregisterItem();
    EXPECT_TRUE(QFile::exists(other.fileName()));
}

TEST_F(Autostart, OurEntryHiddenByTheDesktopIsNotEnabledUntilTurnedOnAgain) {
    auto autostart = service();
    for (const QByteArray& hiding : {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
        autostart.registerItem();
        writeEntry(entryBytes() + hiding);
        EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
        autostart.registerItem();
        EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
        EXPECT_FALSE(entryBytes().contains(hiding));
    }
}

TEST_F(Autostart, AFolderThatCannotBeMadeFailsWithTheEntrysPath) {
    // A plain file where the autostart folder belongs.
    QFile blocker(home.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto autostart = service();
    try {
        autostart.registerItem();
        ADD_FAILURE() << "registered without a folder";
    } catch (const LoginItemError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(entry())) << error.what();
    }
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST(AutostartFolder, FollowsTheXdgConfigHome) {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    XdgAutostartService autostart({QStringLiteral("velto.mac"), QStringLiteral("/usr/bin/velto"), QStringLiteral("Velto"), {}});
    EXPECT_EQ(autostart.entryPath(), home.path() + QStringLiteral("/autostart/velto.mac.desktop"));
    qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
