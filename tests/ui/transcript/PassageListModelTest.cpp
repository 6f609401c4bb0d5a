#include "TestLines.h"
#include "ui/transcript/PassageListModel.h"

#include <gtest/gtest.h>

using namespace velto::ui::transcript;
using namespace velto::ui::transcript::test;
using velto::recorder::Line;

namespace {

// Every signal the model sends, in order, as text.
struct Recorder {
    QStringList log;
    explicit Recorder(PassageListModel& m) {
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int a, int b) { log << QStringLiteral("insert %1-%2").arg(a).arg(b); });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int a, int b) { log << QStringLiteral("remove %1-%2").arg(a).arg(b); });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) { log << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row()); });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { log << QStringLiteral("reset"); });
    }
};

std::vector<PassageRow> rowsOf(const std::vector<Line>& ls, std::optional<size_t> limit = std::nullopt) {
    return passageRows(Passage<Line>::group(ls, limit), passageRow);
}

PassageRow row(int n, const char* text) {
    PassageRow r;
    r.id = lineId(n);
    r.text = QString::fromUtf8(text);
    return r;
}

}  // namespace

TEST(PassageListModel, AppliesByDifference) {
    struct Case {
        const char* name;
        std::vector<PassageRow> before, after;
        QStringList want;
    };
    const std::vector<Case> cases = {
        {"same rows send nothing", {row(0, "a"), row(1, "b")}, {row(0, "a"), row(1, "b")}, {}},
        {"append", {row(0, "a")}, {row(0, "a"), row(1, "b"), row(2, "c")}, {"insert 1-2"}},
        {"a corrected text early in a long list", {row(0, "a"), row(1, "b"), row(2, "c"), row(3, "d")},
         {row(0, "a"), row(1, "B"), row(2, "c"), row(3, "d")}, {"change 1-1"}},
        {"the first rows dropped by the limit", {row(0, "a"), row(1, "b"), row(2, "c")}, {row(1, "b"), row(2, "c"), row(3, "d")},
         {"remove 0-0", "insert 2-2"}},
        {"a row between", {row(0, "a"), row(2, "c")}, {row(0, "a"), row(1, "b"), row(2, "c")}, {"insert 1-1"}},
        {"everything gone", {row(0, "a"), row(1, "b")}, {}, {"remove 0-1"}},
        {"a reordering resets", {row(0, "a"), row(1, "b")}, {row(1, "b"), row(0, "a")}, {"reset"}},
    };
    for (const auto& c : cases) {
        PassageListModel model;
        model.apply(c.before);
        Recorder rec(model);
        model.apply(c.after);
        EXPECT_EQ(rec.log, c.want) << c.name;
        EXPECT_EQ(model.rows(), c.after) << c.name;
    }
}

TEST(PassageListModel, RedrawsThePassageWhoseTurnEndMovesAndEveryChangedRow) {
    auto ls = lines({{.speaker = "Ana", .start = 0, .end = 1}, {.speaker = "Ben", .start = 1, .end = 2}});
    PassageListModel model;
    model.apply(rowsOf(ls));
    ASSERT_EQ(model.count(), 2);
    EXPECT_TRUE(model.rows()[1].endsTurn);

    // Ben speaks on after a pause: his first passage no longer ends the turn.
    auto more = lines({{.speaker = "Ana", .start = 0, .end = 1}, {.speaker = "Ben", .start = 1, .end = 2},
                       {.speaker = "Ben", .start = 5, .end = 6, .isFinal = false}});
    Recorder rec(model);
    model.apply(rowsOf(more));
    EXPECT_EQ(rec.log, (QStringList{"change 1-1", "insert 2-2"}));
    EXPECT_FALSE(model.data(model.index(1), PassageListModel::EndsTurnRole).toBool());
    EXPECT_FALSE(model.data(model.index(2), PassageListModel::StartsTurnRole).toBool());
    EXPECT_FALSE(model.data(model.index(2), PassageListModel::IsFinalRole).toBool());

    // A corrected text of the first line of a long transcript is redrawn too.
    std::vector<Line> many;
    for (int i = 0; i < 120; ++i) {
        Line l;
        l.id = lineId(i);
        l.speaker = i % 2 ? QStringLiteral("Ana") : QStringLiteral("Ben");
        l.start = i;
        l.end = i + 1;
        l.text = QStringLiteral("t%1").arg(i);
        l.isFinal = true;
        many.push_back(l);
    }
    PassageListModel big;
    big.apply(rowsOf(many, 150));
    many[3].text = QStringLiteral("corrected");
    Recorder bigRec(big);
    big.apply(rowsOf(many, 150));
    EXPECT_EQ(bigRec.log, QStringList{"change 3-3"});
    EXPECT_EQ(big.data(big.index(3), PassageListModel::TextRole).toString(), QStringLiteral("corrected"));
}

TEST(PassageListModel, RowsCarryWhatTheBubbleShows) {
    auto ls = lines({{.speaker = "Ana", .start = 65, .end = 66, .channel = velto::store::model::AudioChannel::microphone}});
    PassageListModel model;
    model.apply(rowsOf(ls));
    const QModelIndex i = model.index(0);
    EXPECT_TRUE(model.data(i, PassageListModel::IsMeRole).toBool());
    EXPECT_EQ(model.data(i, PassageListModel::TimeRole).toString(), QStringLiteral("1:05"));
    EXPECT_EQ(model.data(i, PassageListModel::IdRole).toString(), lineId(0).toString(QUuid::WithoutBraces));
    EXPECT_EQ(elapsedText(3725), QStringLiteral("1:02:05"));
}
