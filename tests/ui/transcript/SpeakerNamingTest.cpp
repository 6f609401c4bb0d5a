#include "ui/transcript/SpeakerNaming.h"

#include <gtest/gtest.h>

using namespace velto::ui::transcript;

namespace {
struct Form {
    NameSpeakerFormModel model;
    QStringList saves;
    int closes = 0;
    Form() {
        QObject::connect(&model, &NameSpeakerFormModel::saveRequested, [this](const QString& n) { saves << n; });
        QObject::connect(&model, &NameSpeakerFormModel::closeRequested, [this] { ++closes; });
    }
};
}  // namespace

TEST(NameSpeakerForm, SavesOnlyANameAndOnlyOnceAtATime) {
    struct Case {
        QString name;
        bool canSave;
    };
    for (const auto& c : std::vector<Case>{{QString(), false}, {QStringLiteral("   "), false}, {QStringLiteral(" \n\t"), false},
                                           {QStringLiteral(" Priya "), true}}) {
        Form f;
        f.model.setName(c.name);
        EXPECT_EQ(f.model.canSave(), c.canSave) << c.name.toStdString();
        f.model.submit();
        f.model.submit();
        EXPECT_EQ(f.saves, c.canSave ? QStringList{c.name} : QStringList{}) << "passed as typed, once";
        EXPECT_EQ(f.model.isSaving(), c.canSave);
        EXPECT_FALSE(f.model.canSave());
    }
}

TEST(NameSpeakerForm, AFailureStaysUntilTheNextSubmitAndSuccessCloses) {
    Form f;
    f.model.setName(QStringLiteral("Priya"));
    f.model.submit();
    f.model.finishSave(QStringLiteral("offline"));
    EXPECT_EQ(f.model.failure(), QStringLiteral("offline"));
    EXPECT_FALSE(f.model.isSaving());
    EXPECT_EQ(f.closes, 0);
    f.model.setName(QStringLiteral("Priya K"));
    EXPECT_EQ(f.model.failure(), QStringLiteral("offline"));
    f.model.submit();
    EXPECT_EQ(f.model.failure(), QString());
    f.model.finishSave({});
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(f.model.isSaving());
    f.model.finishSave({});
    EXPECT_EQ(f.closes, 1) << "no save runs";
}

TEST(LiveVoiceNaming, OneOpenFormAndClosingOnlyClearsItsOwn) {
    LiveVoiceNamingState state;
    const QString p1 = QStringLiteral("00000001-0000-0000-0000-000000000000"), p2 = QStringLiteral("00000002-0000-0000-0000-000000000000");
    state.open(QStringLiteral("v1"), p1);
    EXPECT_TRUE(state.names(QStringLiteral("v1"), p1));
    EXPECT_FALSE(state.names(QStringLiteral("v1"), p2)) << "same voice, other passage";
    state.open(QStringLiteral("v2"), p2);
    state.closeIfNaming(QStringLiteral("v1"), p1);
    EXPECT_TRUE(state.names(QStringLiteral("v2"), p2)) << "the first closing leaves the second open";
    state.closeIfNaming(QStringLiteral("v2"), p2);
    EXPECT_FALSE(state.isOpen());
}
