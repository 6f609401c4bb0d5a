// The answer text's document: every run, code included, at the answer's one size; strong in the
// bold face, emphasis in italics, code in the monospace face.
#include "ask/views/AnswerDocument.h"
#include "ui/kit/Typography.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace velto::ask::views {
namespace {

struct ShownRun {
    QString text;
    QFont font;
};

std::vector<ShownRun> answerRuns(const QTextDocument& document) {
    std::vector<ShownRun> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.push_back({it.fragment().text(), it.fragment().charFormat().font()});
    return out;
}

TEST(AnswerDocument, EveryRunIsDrawnAtTheAnswersSizeInItsFace) {
    QTextDocument document;
    AnswerDocument::fill(document, velto::ask::parseAnswerMarkdown(QStringLiteral("Run `make test` **now**, *then* rest")),
                         Qt::black, Qt::blue);
    const auto shown = answerRuns(document);
    const auto font = [&](const char* text) {
        for (const ShownRun& s : shown)
            if (s.text == QLatin1String(text)) return s.font;
        ADD_FAILURE() << "no run " << text;
        return QFont();
    };
    const int size = int(AnswerDocument::fontSize);
    ASSERT_EQ(shown.size(), 7u);
    for (const ShownRun& s : shown) {
        EXPECT_EQ(s.font.pixelSize(), size) << s.text.toStdString();
        EXPECT_EQ(QFontInfo(s.font).pixelSize(), size) << s.text.toStdString();
    }
    EXPECT_EQ(QFontInfo(document.defaultFont()).pixelSize(), size);
    EXPECT_EQ(font("Run ").family(), ui::kit::veltoFamily());
    EXPECT_EQ(font("Run ").weight(), QFont::Normal);
    EXPECT_EQ(font("make test").family(), ui::kit::veltoMonospaceFamily());
    EXPECT_EQ(font("make test").weight(), QFont::Normal);
    EXPECT_EQ(font("now").family(), ui::kit::veltoFamily());
    EXPECT_EQ(font("now").weight(), QFont::Bold);
    EXPECT_TRUE(font("then").italic());
    EXPECT_FALSE(font(", ").italic());
}

}  // namespace
}  // namespace velto::ask::views
