#include "ui/meeting/GeneratedTitleModel.h"

#include "support/FakeClock.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace velto::ui::meeting {
namespace {

struct Title {
    velto::test::FakeClock clock;
    GeneratedTitleModel model;
    Title() {
        model.setClock(&clock);
        model.setTitle(QStringLiteral("Meeting"));
        model.setScrollVisible(true);
        model.setWindowVisible(true);
        fresh(QStringLiteral("Roadmap"), 1000);
    }
    void fresh(const QString& title, qint64 msAgo) {
        model.setHasChange(true);
        model.setChangeTitle(title);
        model.setChangeCreatedAt(clock.now().addMSecs(-msAgo));
    }
    QStringList playOut() {
        QStringList shown;
        while (model.running()) {
            model.advance();
            shown.append(model.shownText());
        }
        return shown;
    }
};

TEST(GeneratedTitleModel, PlaysOnlyWhenEveryTestPasses) {
    struct Case {
        const char* name;
        std::function<void(Title&)> arrange;
        bool plays;
    } cases[] = {
        {"fresh and visible", [](Title&) {}, true},
        {"4.9 s old", [](Title& t) { t.fresh(QStringLiteral("Roadmap"), 4900); }, true},
        {"5 s old", [](Title& t) { t.fresh(QStringLiteral("Roadmap"), 5000); }, false},
        {"stamped in the future", [](Title& t) { t.fresh(QStringLiteral("Roadmap"), -60000); }, true},
        {"no change", [](Title& t) { t.model.setHasChange(false); }, false},
        {"another title", [](Title& t) { t.fresh(QStringLiteral("Roadmap 2"), 100); }, false},
        // The library's text decomposed, the view's composed: canonically the same title.
        {"decomposed", [](Title& t) { t.fresh(QStringLiteral("Cafe\u0301"), 100); }, true},
        {"scrolled out", [](Title& t) { t.model.setScrollVisible(false); }, false},
        {"window hidden", [](Title& t) { t.model.setWindowVisible(false); }, false},
        {"reduce motion", [](Title& t) { t.model.setReduceMotion(true); }, false},
    };
    for (const auto& c : cases) {
        Title t;
        c.arrange(t);
        const QString next = QString::fromUtf8(c.name) == QStringLiteral("decomposed") ? QStringLiteral("Caf\u00e9")
                                                                                      : QStringLiteral("Roadmap");
        t.model.setTitle(next);
        EXPECT_EQ(t.model.running(), c.plays) << c.name;
        EXPECT_EQ(t.model.shownText(), c.plays ? QStringLiteral("Meeting") : next) << c.name;
        t.playOut();
        EXPECT_EQ(t.model.shownText(), next);
    }
}

TEST(GeneratedTitleModel, FramesThenThePlainTitle) {
    Title t;
    t.model.setTitle(QStringLiteral("Roadmap"));
    const QStringList shown = t.playOut();
    ASSERT_EQ(shown.size(), 7 + 7);
    EXPECT_EQ(shown.first(), QStringLiteral("Meetin"));
    EXPECT_EQ(shown.at(6), QString());
    EXPECT_EQ(shown.at(7), QStringLiteral("R"));
    EXPECT_EQ(shown.last(), QStringLiteral("Roadmap"));
    EXPECT_FALSE(t.model.running());
}

TEST(GeneratedTitleModel, StopsShowTheNewTitleAtOnce) {
    const std::function<void(Title&)> stops[] = {
        [](Title& t) { t.model.setScrollVisible(false); },
        [](Title& t) { t.model.setWindowVisible(false); },
        [](Title& t) { t.model.setReduceMotion(true); },
        [](Title& t) { t.model.disappeared(); },
    };
    for (const auto& stop : stops) {
        Title t;
        t.model.setTitle(QStringLiteral("Roadmap"));
        t.model.advance();
        t.model.advance();
        ASSERT_TRUE(t.model.running());
        stop(t);
        EXPECT_FALSE(t.model.running());
        EXPECT_EQ(t.model.shownText(), QStringLiteral("Roadmap"));
        // Visible again, it does not resume.
        t.model.setScrollVisible(true);
        t.model.setWindowVisible(true);
        t.model.setReduceMotion(false);
        EXPECT_FALSE(t.model.running());
    }
}

TEST(GeneratedTitleModel, SecondChangeStartsFromItsOldValue) {
    Title t;
    t.model.setTitle(QStringLiteral("Roadmap"));
    for (int i = 0; i < 10; ++i) {
        t.model.advance();
    }
    ASSERT_EQ(t.model.shownText(), QStringLiteral("Roa"));
    t.fresh(QStringLiteral("Plan"), 0);
    t.model.setTitle(QStringLiteral("Plan"));
    EXPECT_EQ(t.model.shownText(), QStringLiteral("Roadmap"));
    const QStringList shown = t.playOut();
    EXPECT_EQ(shown.first(), QStringLiteral("Roadma"));
    EXPECT_EQ(shown.last(), QStringLiteral("Plan"));
}

TEST(GeneratedTitleModel, FramesComeEvery25Milliseconds) {
    Title t;
    QSignalSpy shown(&t.model, &GeneratedTitleModel::shownTextChanged);
    t.model.setTitle(QStringLiteral("Roadmap"));
    QSignalSpy running(&t.model, &GeneratedTitleModel::runningChanged);
    ASSERT_TRUE(running.wait(5000));
    EXPECT_FALSE(t.model.running());
    EXPECT_EQ(t.model.shownText(), QStringLiteral("Roadmap"));
    EXPECT_EQ(shown.size(), 13 + 1);  // 13 frames, then the plain title
}

}  // namespace
}  // namespace velto::ui::meeting
