#include "ui/meeting/EditableTitleModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace velto::ui::meeting {
namespace {

struct Editor {
    EditableTitleModel model;
    Editor() {
        model.setTitle(QStringLiteral("Page title"));
        model.setCurrentName(QStringLiteral("Stored name"));
    }
};

TEST(EditableTitleModel, CommitRules) {
    struct Case {
        const char* draft;
        bool canEdit;
        bool requested;
        const char* saved;
    } cases[] = {
        {"  Weekly sync \n", true, true, "Weekly sync"},
        {" \n\t ", true, false, nullptr},
        {"", true, false, nullptr},
        {"Weekly", false, false, nullptr},
    };
    for (const auto& c : cases) {
        Editor e;
        e.model.startEditing();
        EXPECT_EQ(e.model.draft(), QStringLiteral("Stored name"));
        EXPECT_TRUE(e.model.editing());
        e.model.setDraft(QString::fromUtf8(c.draft));
        EXPECT_EQ(e.model.canSave(), c.requested || !c.canEdit) << c.draft;
        QSignalSpy requested(&e.model, &EditableTitleModel::saveRequested);
        if (!c.canEdit) {
            // Losing the right to edit closes the field.
            e.model.setCanEdit(false);
            EXPECT_FALSE(e.model.editing());
        }
        e.model.commitTitle();
        ASSERT_EQ(requested.size(), c.requested ? 1 : 0) << c.draft;
        if (!c.requested) {
            EXPECT_EQ(e.model.editing(), c.canEdit);  // a blank draft keeps the field open
            EXPECT_FALSE(e.model.saving());
            continue;
        }
        EXPECT_EQ(requested.at(0).at(0).toString(), QString::fromUtf8(c.saved));
        EXPECT_TRUE(e.model.saving());
        EXPECT_FALSE(e.model.canSave());
        e.model.finishSave();
        EXPECT_FALSE(e.model.editing());
        EXPECT_FALSE(e.model.saving());
        EXPECT_EQ(e.model.shownTitle(), QString::fromUtf8(c.saved));
        // The next edit starts from the saved title; the page's new title takes the display back.
        e.model.startEditing();
        EXPECT_EQ(e.model.draft(), QString::fromUtf8(c.saved));
        e.model.cancelEditing();
        e.model.setTitle(QStringLiteral("Renamed by the page"));
        EXPECT_EQ(e.model.shownTitle(), QStringLiteral("Renamed by the page"));
        EXPECT_FALSE(e.model.savedTitle());
    }
}

TEST(EditableTitleModel, WhileSavingNothingElseRuns) {
    Editor e;
    e.model.startEditing();
    e.model.setDraft(QStringLiteral("New"));
    QSignalSpy requested(&e.model, &EditableTitleModel::saveRequested);
    e.model.commitTitle();
    e.model.commitTitle();
    EXPECT_EQ(requested.size(), 1);
    EXPECT_TRUE(e.model.handleEscape());  // consumed, but the save goes on
    e.model.cancelEditing();
    e.model.setCanEdit(false);
    EXPECT_TRUE(e.model.editing());
    EXPECT_TRUE(e.model.saving());
    e.model.failSave(QStringLiteral("Disk full"));
    EXPECT_TRUE(e.model.editing());
    EXPECT_FALSE(e.model.saving());
    EXPECT_TRUE(e.model.focused());
    EXPECT_EQ(e.model.failure(), QStringLiteral("Disk full"));
    EXPECT_EQ(e.model.draft(), QStringLiteral("New"));
    EXPECT_EQ(e.model.shownTitle(), QStringLiteral("Page title"));
    // Escape now cancels and clears the failure.
    EXPECT_TRUE(e.model.handleEscape());
    EXPECT_FALSE(e.model.editing());
    EXPECT_FALSE(e.model.hasFailure());
}

QCoro::Task<> failingSave(QString) {
    throw std::runtime_error("The title could not be stored.");
    co_return;
}

TEST(EditableTitleModel, SaveOperation) {
    Editor e;
    QString stored;
    e.model.setSave([&stored](QString title) -> QCoro::Task<> {
        stored = title;
        co_return;
    });
    e.model.startEditing();
    e.model.setDraft(QStringLiteral("  Kept  "));
    e.model.commitTitle();
    EXPECT_EQ(stored, QStringLiteral("Kept"));
    EXPECT_FALSE(e.model.editing());
    EXPECT_EQ(e.model.shownTitle(), QStringLiteral("Kept"));

    e.model.setSave(failingSave);
    e.model.startEditing();
    e.model.setDraft(QStringLiteral("Other"));
    e.model.commitTitle();
    EXPECT_TRUE(e.model.editing());
    EXPECT_FALSE(e.model.saving());
    EXPECT_EQ(e.model.failure(), QStringLiteral("The title could not be stored."));
    EXPECT_EQ(e.model.shownTitle(), QStringLiteral("Kept"));
}

}  // namespace
}  // namespace velto::ui::meeting
