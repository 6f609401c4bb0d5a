// The PDF layout of exported text: line kinds and their styles, and the pages pdftoppm renders.
#include "store/pdf/MeetingPDF.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace velto;
using store::pdf::LineKind;

namespace {

struct KindCase {
    const char* input;
    LineKind kind;
    const char* shown;
};

TEST(MeetingPDF, EachLineGetsItsKindAndShownText) {
    const KindCase cases[] = {
        {"# Weekly sync", LineKind::title, "Weekly sync"},
        {"## Decisions", LineKind::heading, "Decisions"},
        {"### Small", LineKind::body, "### Small"},
        {"- **Ana** ships the build", LineKind::listItem, "\u2022  Ana ships the build"},
        {"_12 May 2026_", LineKind::aside, "12 May 2026"},
        {"__", LineKind::body, "__"},
        {"  \t a **bold** word \t ", LineKind::body, "a bold word"},
        {"# **kept**", LineKind::title, "**kept**"},
        {"_**kept**_", LineKind::aside, "**kept**"},
        {"   ", LineKind::empty, ""},
    };
    for (const auto& c : cases) {
        const auto lines = store::pdf::styledLines(QString::fromUtf8(c.input));
        ASSERT_EQ(lines.size(), 1u) << c.input;
        EXPECT_EQ(lines[0].kind, c.kind) << c.input;
        EXPECT_EQ(lines[0].text, QString::fromUtf8(c.shown)) << c.input;
    }
}

TEST(MeetingPDF, StylesAreFixedBlackAndGrey) {
    const auto title = store::pdf::styleOf(LineKind::title);
    EXPECT_EQ(title.pointSize, 22);
    EXPECT_TRUE(title.semibold);
    EXPECT_EQ(title.color, QColor(Qt::black));
    const auto item = store::pdf::styleOf(LineKind::listItem);
    EXPECT_EQ(item.firstLineIndent, 14);
    EXPECT_EQ(item.otherLinesIndent, 28);
    const auto aside = store::pdf::styleOf(LineKind::aside);
    EXPECT_EQ(aside.pointSize, 10);
    EXPECT_NE(aside.color, QColor(Qt::black));
    EXPECT_NE(aside.color, QColor(Qt::white));
    EXPECT_EQ(aside.color.red(), aside.color.green());
}

TEST(MeetingPDF, StyledTextHasOneBlockPerLineAndATrailingFeedGivesAnEmptyLine) {
    EXPECT_EQ(store::pdf::styledLines(QString()).size(), 1u);
    const auto doc = store::pdf::styledText(QStringLiteral("# Title\n- item\n"));
    ASSERT_EQ(doc->blockCount(), 3);
    const QTextBlock title = doc->firstBlock();
    EXPECT_EQ(title.text(), QStringLiteral("Title"));
    EXPECT_EQ(title.charFormat().font().pointSizeF(), 22);
    EXPECT_EQ(title.charFormat().font().weight(), QFont::DemiBold);
    const QTextBlock item = title.next();
    EXPECT_EQ(item.blockFormat().leftMargin() + item.blockFormat().textIndent(), 14);
    EXPECT_EQ(item.blockFormat().leftMargin(), 28);
    EXPECT_TRUE(item.next().text().isEmpty());
}

// Renders the PDF with pdftoppm and returns the page images.
std::vector<QImage> rasterize(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.pdf"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), file,
                   dir.filePath(QStringLiteral("page"))});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<QImage> pages;
    const auto names = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names) pages.emplace_back(dir.filePath(name));
    return pages;
}

bool hasInk(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

TEST(MeetingPDF, ALongTextFlowsOntoSeveralA4PagesWithTheSameMargins) {
    QString text = QStringLiteral("# A long meeting\n_12 May 2026_\n## Transcript\n");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("- **Speaker %1** said something that takes a little room on the line, "
                               "sometimes more than one line of the page.\n").arg(i);
    const auto pdf = store::pdf::render(text);
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->startsWith("%PDF"));

    const auto pages = rasterize(*pdf);
    ASSERT_GE(pages.size(), 3u);
    // At 36 dpi an A4 page of 595 x 842 points is 298 x 421 pixels; the margin is 28 pixels.
    for (const QImage& page : pages) {
        EXPECT_NEAR(page.width(), 298, 1);
        EXPECT_NEAR(page.height(), 421, 1);
        EXPECT_FALSE(hasInk(page, QRect(0, 0, page.width(), 26))) << "top margin";
        EXPECT_FALSE(hasInk(page, QRect(0, page.height() - 26, page.width(), 26))) << "bottom margin";
        EXPECT_FALSE(hasInk(page, QRect(0, 0, 26, page.height()))) << "left margin";
        EXPECT_FALSE(hasInk(page, QRect(page.width() - 26, 0, 26, page.height()))) << "right margin";
    }
    EXPECT_TRUE(hasInk(pages.front(), QRect(28, 28, 242, 40)));
    EXPECT_TRUE(hasInk(pages.back(), QRect(28, 28, 242, 40)));
}

// The text layer of the PDF as pdftotext extracts it, page by page.
QStringList extractPages(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.pdf"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QChar(u'\f'));
}

TEST(MeetingPDF, EveryWordOfALongTextIsInTheTextLayerExactlyOnce) {
    // Paragraphs of several lines each, so that many of them cross a page break; every word is unique.
    QString text = QStringLiteral("# Minutes\n");
    QStringList words;
    for (int p = 0; p < 120; ++p) {
        text += p % 3 == 0 ? QStringLiteral("- ") : QString();
        for (int w = 0; w < 40; ++w) {
            const QString word = QStringLiteral("p%1w%2").arg(p, 3, 10, QChar(u'0')).arg(w, 2, 10, QChar(u'0'));
            words << word;
            text += word + QLatin1Char(' ');
        }
        text += QLatin1Char('\n');
    }
    const auto pdf = store::pdf::render(text);
    ASSERT_TRUE(pdf.has_value());
    const QStringList pages = extractPages(*pdf);
    ASSERT_GE(pages.size(), 4);
    const QString all = pages.join(QLatin1Char(' '));
    std::map<QString, int> seen;
    for (const QString& token : all.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) ++seen[token];
    int wrong = 0;
    for (const QString& word : words) {
        if (seen[word] != 1 && ++wrong <= 5) ADD_FAILURE() << word.toStdString() << " appears " << seen[word] << " times";
    }
    EXPECT_EQ(wrong, 0);
    // And in reading order: each page begins where the previous one ended.
    QStringList order;
    for (const QString& token : all.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (token.startsWith(u'p')) order << token;
    ASSERT_EQ(order.size(), words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (order[i] == words[i]) continue;
        ADD_FAILURE() << "word " << i << " is " << order[i].toStdString() << ", not " << words[i].toStdString();
        break;
    }
}

TEST(MeetingPDF, AnEmptyTextIsOneBlankPage) {
    const auto pdf = store::pdf::render(QString());
    ASSERT_TRUE(pdf.has_value());
    const auto pages = rasterize(*pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(hasInk(pages[0], pages[0].rect()));
}

TEST(MeetingPDF, AnUnbreakableRunWiderThanThePageIsBrokenNotDropped) {
    const QString unbreakable = QStringLiteral("# ") + QString(4000, u'W');
    const auto pdf = store::pdf::render(unbreakable);
    ASSERT_TRUE(pdf.has_value());
    EXPECT_GE(rasterize(*pdf).size(), 2u);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
