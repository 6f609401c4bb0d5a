// The save dialog's answers as a person means them: the chooser's address or the name typed in
// Qt's drawn dialog (absolute, under "~", or in the folder it shows), a file there already replaced
// only when the person says so, and a choice that names no usable place ending with its reason.
#include "app/desktop/SaveDialogs.h"

#include "core/Strings.h"
#include "support/TaskWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::app::desktop {
namespace {

using velto::test::settle;

class SaveDialogsTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    SaveDialogs dialogs;

    SaveDialogsTest() {
        qputenv("HOME", QFile::encodeName(home.path()));
        QDir(home.path()).mkpath(QStringLiteral("Documents/Notes"));
        dialogs.attach();
    }
    ~SaveDialogsTest() override { qputenv("HOME", oldHome); }

    QString at(const QString& relative) const { return QDir(home.path()).filePath(relative); }
    QUrl shown() const { return QUrl::fromLocalFile(at(QStringLiteral("Documents"))); }
    static platform::files::SaveRequest markdown() {
        return {QStringLiteral("Export meeting"), QStringLiteral("Hiring sync 2026-12-30.md"), QStringLiteral("Markdown (*.md)"),
                {QStringLiteral("*.md")}};
    }
};

TEST_F(SaveDialogsTest, WhatTheDialogConfirmedNamesAPathOrWhyNot) {
    QFile(at(QStringLiteral("Documents/there.md"))).open(QIODevice::WriteOnly);
    const QString noName = core::strings::appText("mac.export.save.no_name");
    const QString notLocal = core::strings::appText("mac.export.save.not_local");
    const struct {
        QUrl file;
        QString path;     // relative to home
        QString problem;
    } cases[] = {
        {QUrl::fromLocalFile(at(QStringLiteral("Documents/chosen.md"))), QStringLiteral("Documents/chosen.md"), {}},
        {QUrl(QStringLiteral("x.md")), QStringLiteral("Documents/x.md"), {}},
        {QUrl(QStringLiteral("my notes")), QStringLiteral("Documents/my notes.md"), {}},
        {QUrl(QStringLiteral("Notes/x.txt")), QStringLiteral("Documents/Notes/x.txt"), {}},
        {QUrl(QStringLiteral("~/Documents/Notes/y.md")), QStringLiteral("Documents/Notes/y.md"), {}},
        {QUrl(at(QStringLiteral("Documents/Notes/z.md"))), QStringLiteral("Documents/Notes/z.md"), {}},
        {QUrl(QStringLiteral("there.md")), QStringLiteral("Documents/there.md"), {}},
        // As Qt's drawn dialog hands them back: after the folder it shows.
        {QUrl(QStringLiteral("file://") + at(QStringLiteral("Documents/")) + at(QStringLiteral("Documents/Notes/w.md"))),
         QStringLiteral("Documents/Notes/w.md"), {}},
        {QUrl(QStringLiteral("file://") + at(QStringLiteral("Documents/~/v.md"))), QStringLiteral("v.md"), {}},
        {QUrl(at(QStringLiteral("Documents/")) + at(QStringLiteral("Documents/Notes/u.md"))), QStringLiteral("Documents/Notes/u.md"), {}},
        {QUrl(QStringLiteral("Notes")), {}, noName},
        {QUrl(QStringLiteral("Notes/")), {}, noName},
        {QUrl(), {}, noName},
        {QUrl(QStringLiteral("smb://server/share/x.md")), {}, notLocal},
        {QUrl(QStringLiteral("Missing/x.md")), {},
         core::strings::appFormat("mac.export.save.no_folder", {at(QStringLiteral("Documents/Missing"))})},
    };
    for (const auto& c : cases) {
        const auto choice = SaveDialogs::resolve(c.file, shown(), QStringLiteral("md"));
        EXPECT_EQ(choice.path, c.path.isEmpty() ? QString() : at(c.path)) << c.file.toString().toStdString();
        EXPECT_EQ(choice.problem, c.problem) << c.file.toString().toStdString();
    }
}

TEST_F(SaveDialogsTest, AFileThereIsReplacedOnlyWhenThePersonSaysSo) {
    const QString there = at(QStringLiteral("Documents/Hiring sync 2026-12-30.md"));
    QFile(there).open(QIODevice::WriteOnly);
    QSignalSpy asked(&dialogs, &SaveDialogs::requested);

    auto declined = dialogs.choose(markdown());
    ASSERT_EQ(asked.count(), 1);
    dialogs.accept(dialogs.request(), QUrl(QStringLiteral("Hiring sync 2026-12-30.md")), shown());
    EXPECT_EQ(dialogs.replacing(), there);
    EXPECT_TRUE(dialogs.replaceTitle().contains(QStringLiteral("Hiring sync 2026-12-30.md")));
    // Declining shows the dialog again on that name; cancelling it then writes nowhere.
    dialogs.declineReplace(dialogs.request());
    EXPECT_TRUE(dialogs.replacing().isEmpty());
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(dialogs.suggestedFile(), QUrl::fromLocalFile(there));
    dialogs.reject(dialogs.request());
    auto cancelled = settle(std::move(declined));
    ASSERT_FALSE(cancelled.error);
    EXPECT_EQ(*cancelled.value, std::nullopt);

    auto replaced = dialogs.choose(markdown());
    dialogs.accept(dialogs.request(), QUrl::fromLocalFile(there), shown());
    dialogs.confirmReplace(dialogs.request());
    auto confirmed = settle(std::move(replaced));
    ASSERT_FALSE(confirmed.error);
    EXPECT_EQ(*confirmed.value, std::optional<QString>(there));
}

TEST_F(SaveDialogsTest, AChoiceThatCannotBeUsedEndsWithItsReason) {
    auto choosing = dialogs.choose(markdown());
    dialogs.accept(dialogs.request(), QUrl(QStringLiteral("Missing/x.md")), shown());
    auto outcome = settle(std::move(choosing));
    ASSERT_TRUE(outcome.error);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const UnusableSaveChoice& e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  core::strings::appFormat("mac.export.save.no_folder", {at(QStringLiteral("Documents/Missing"))}));
    }
}

}  // namespace
}  // namespace velto::app::desktop
