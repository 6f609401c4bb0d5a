// Without a reachable Secret Service every call fails at once; nothing falls back to a plain file.
#include "platform/keychain/Keychain.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto::platform::keychain;

TEST(SecretServiceKeychain, FailsWithoutAServiceAndWritesNoFile) {
    QTemporaryDir home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus").toUtf8());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());

    SecretServiceKeychain keychain;
    const Slot slot{QStringLiteral("velto.test"), QStringLiteral("session")};
    EXPECT_EQ(keychain.read(slot).status, ReadResult::Status::failure);
    EXPECT_FALSE(keychain.write(slot, "secret-token"));
    EXPECT_EQ(keychain.remove(slot), DeleteStatus::failure);
    EXPECT_TRUE(keychain.accounts(slot.service).empty());

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << qPrintable(files.hasNext() ? files.next() : QString());
}
