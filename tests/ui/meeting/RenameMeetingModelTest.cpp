#include "ui/meeting/RenameMeetingModel.h"

#include "store/LibraryFixture.h"

#include <gtest/gtest.h>

namespace velto::ui::meeting {

using store::model::StoredMeeting;
namespace {

class RenameAlertTest : public test::LibraryTest {
protected:
    RenameMeetingModel model;
    StoredMeeting stored;

    void SetUp() override {
        library->setOwnerId(QStringLiteral("u"));
        model.setLibrary(library.get());
        stored = meeting("Planning");
        library->insertMeeting(stored);
        model.setMeetingId(stored.id);
        model.setTitle(QStringLiteral("Planning"));
    }
    void confirmAndWait() {
        model.confirm();
        for (int i = 0; i < 5; ++i) settle();
    }
    std::optional<QString> storedTitle() { return library->storedMeeting(stored.id)->title; }
};

TEST_F(RenameAlertTest, OpensFilledWithTheTitleEachTime) {
    model.setNewTitle(QStringLiteral("left over"));
    model.setPresented(true);
    EXPECT_EQ(model.newTitle(), "Planning");
    model.setNewTitle(QStringLiteral("Typed"));
    model.cancel();
    EXPECT_FALSE(model.isPresented());
    settle();
    EXPECT_EQ(storedTitle(), "Planning") << "cancel changes nothing";
    model.setTitle(QStringLiteral("Renamed elsewhere"));
    model.setPresented(true);
    EXPECT_EQ(model.newTitle(), "Renamed elsewhere");
}

TEST_F(RenameAlertTest, ConfirmRenamesWithTheTextAsTyped) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  Roadmap review \n", "Roadmap review"},
        {"   ", "Roadmap review"},  // only spaces: unchanged, and no failure
    };
    for (const auto& c : cases) {
        model.setPresented(true);
        model.setNewTitle(QString::fromUtf8(c.typed));
        confirmAndWait();
        EXPECT_FALSE(model.isPresented());
        EXPECT_EQ(storedTitle(), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_FALSE(model.hasFailure()) << c.typed;
    }
}

TEST_F(RenameAlertTest, WithoutAMeetingNothingHappens) {
    model.setMeetingId(std::nullopt);
    model.setPresented(true);
    model.setNewTitle(QStringLiteral("Other"));
    confirmAndWait();
    EXPECT_EQ(storedTitle(), "Planning");
    EXPECT_FALSE(model.hasFailure());
}

}  // namespace
}  // namespace velto::ui::meeting
