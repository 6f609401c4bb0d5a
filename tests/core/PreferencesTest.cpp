#include "core/Paths.h"
#include "core/Preferences.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using velto::core::Preferences;

TEST(Preferences, KeepsTypesAcrossProcesses) {
    velto::test::TempDir dir;
    const QString path = dir.file("prefs.json");
    {
        Preferences prefs(path);
        prefs.setValue("detection.enabled", true);
        prefs.setValue("detection.ignored", nlohmann::json::array({"zoom_app"}));
        prefs.setValue("livePanel.corner", "topRight");
        prefs.setValue("count", 30);
    }
    Preferences reread(path);
    EXPECT_EQ(reread.boolValue("detection.enabled"), true);
    EXPECT_EQ(reread.stringListValue("detection.ignored"), (std::vector<std::string>{"zoom_app"}));
    EXPECT_EQ(reread.intValue("count"), 30);
    // A value of another type counts as absent.
    EXPECT_FALSE(reread.stringValue("detection.enabled"));
    EXPECT_FALSE(reread.boolValue("livePanel.corner"));
    EXPECT_FALSE(reread.stringListValue("livePanel.corner"));
    EXPECT_FALSE(reread.intValue("missing"));
    EXPECT_EQ(reread.doubleValue("count"), 30.0);
}

TEST(Preferences, UnreadableFileStartsEmptyAndIsReplaced) {
    velto::test::TempDir dir;
    const QString path = dir.file("prefs.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    Preferences prefs(path);
    EXPECT_TRUE(prefs.keys().empty());
    prefs.setValue("a.b", 1);
    EXPECT_EQ(Preferences(path).intValue("a.b"), 1);
}

TEST(Preferences, NotifiesChangesOnly) {
    Preferences prefs;
    int changes = 0;
    QObject::connect(&prefs, &Preferences::changed, [&](const QString&) { ++changes; });
    prefs.setValue("k", "v");
    prefs.setValue("k", "v");
    prefs.remove("k");
    prefs.remove("k");
    EXPECT_EQ(changes, 2);
    prefs.setValue("policy.lastKnown.org1", 1);
    prefs.setValue("policy.lastKnown.org2", 1);
    prefs.setValue("other", 1);
    EXPECT_EQ(prefs.keys("policy.lastKnown.").size(), 2u);
}

// What Velto writes of a person (the account's name and e-mail in the preferences, recordings in
// their folders) is the owner's alone from the moment it exists, whatever the umask: folders made
// on the way 0700, files 0600, also a file an earlier release left readable.
TEST(Preferences, TheFileAndEveryFolderMadeForItAreTheOwnersAlone) {
    velto::test::TempDir dir;
    const mode_t previous = ::umask(022);
    auto mode = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    const QString path = dir.file("config/Velto/preferences.json");
    {
        Preferences prefs(path);
        prefs.setValue("account.email", "ada@example.com");
    }
    EXPECT_EQ(mode(dir.file("config")), 0700);
    EXPECT_EQ(mode(dir.file("config/Velto")), 0700);
    EXPECT_EQ(mode(path), 0600);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    Preferences(path).setValue("account.name", "Ada");
    EXPECT_EQ(mode(path), 0600) << "rewritten, the file is made private again";

    // A meeting's recordings folder and the folder of all recordings, made together.
    ASSERT_TRUE(velto::core::paths::makePrivateFolder(dir.file("support/Recordings/M1")));
    for (const char* folder : {"support", "support/Recordings", "support/Recordings/M1"})
        EXPECT_EQ(mode(dir.file(folder)), 0700) << folder;
    EXPECT_TRUE(velto::core::paths::makePrivateFolder(dir.file("support/Recordings/M1"))) << "an existing folder is fine";
    ::umask(previous);
}
