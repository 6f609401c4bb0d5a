// The composer editor's rules without a view: its height, the caret after the owner's text, the
// sending key, and what a paste or a drop attaches.
#include "ask/views/ComposerEditorController.h"
#include "ui/kit/Typography.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <cmath>
#include <gtest/gtest.h>

namespace velto::ask::views {
namespace {

QByteArray picture(const char* format) {
    QImage image(5, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(ComposerEditorRules, TheHeightIsOneLinePlusSixBetweenItsBounds) {
    const QFont font = ui::kit::veltoFixedFont(14, ui::kit::FontWeight::regular);
    const qreal line = std::ceil(QFontMetricsF(font).height()) + 6;
    EXPECT_EQ(composerHeight(QString(), 300, font, 100), std::max<qreal>(24, line));
    EXPECT_EQ(composerHeight(QString(), 10, font, 100), composerHeight(QString(), 40, font, 100)) << "measured 40 wide";
    EXPECT_EQ(composerHeight(QString(), 300, ui::kit::veltoFixedFont(6, ui::kit::FontWeight::regular), 100), 24);
    EXPECT_GT(composerHeight(QStringLiteral("one\ntwo"), 300, font, 100), line);
    EXPECT_EQ(composerHeight(QString(40, QLatin1Char('\n')), 300, font, 64), 64);
}

TEST(ComposerEditorRules, TheCaretFollowsTheEndOrTheOwnersSelection) {
    struct Case {
        int oldCaret, oldLength, newLength, bound, caret;
    };
    for (const Case c : {Case{5, 5, 9, 2, 9},    // at the end: the new end (dictated text appended)
                         Case{5, 5, 0, 5, 0},    // cleared after a send
                         Case{2, 5, 12, 2, 2},   // in the middle: the owner's selection
                         Case{2, 5, 3, 40, 3}})  // cut to the new length
        EXPECT_EQ(caretAfterReplacing(c.oldCaret, c.oldLength, c.newLength, c.bound), c.caret) << c.oldCaret << " " << c.newLength;
}

TEST(ComposerEditorRules, OnlyReturnWithoutShiftOutsideACompositionSends) {
    EXPECT_TRUE(submitsOnKey(Qt::Key_Return, Qt::NoModifier, false));
    EXPECT_TRUE(submitsOnKey(Qt::Key_Return, Qt::AltModifier, false));
    EXPECT_TRUE(submitsOnKey(Qt::Key_Return, Qt::ControlModifier, false));
    EXPECT_FALSE(submitsOnKey(Qt::Key_Return, Qt::ShiftModifier, false));
    EXPECT_FALSE(submitsOnKey(Qt::Key_Return, Qt::NoModifier, true));
    EXPECT_FALSE(submitsOnKey(Qt::Key_Enter, Qt::KeypadModifier, false));
}

TEST(ComposerEditorRules, PastesAndDropsAttachWhatTheOwnerAllows) {
    using Kind = ComposerInput::Kind;
    QMimeData files;
    files.setUrls({QUrl(QStringLiteral("https://example.com/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))});
    files.setText(QStringLiteral("a.pdf\nb.pdf"));
    EXPECT_EQ(pastedInput(files, true, true).files, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))})
        << "local files only";
    EXPECT_EQ(pastedInput(files, false, true).kind, Kind::text) << "the names, without attaching";
    EXPECT_EQ(droppedInput(files, true).kind, Kind::files);
    EXPECT_EQ(droppedInput(files, false).kind, Kind::text);

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/a.pdf"))});
    EXPECT_EQ(pastedInput(web, true, true).kind, Kind::text) << "no local file: an ordinary paste";

    QMimeData jpeg;
    jpeg.setData(QStringLiteral("image/jpeg"), picture("JPG"));
    const ComposerInput pasted = pastedInput(jpeg, true, true);
    ASSERT_EQ(pasted.kind, Kind::image);
    EXPECT_TRUE(pasted.png.startsWith("\x89PNG")) << "converted to PNG";
    EXPECT_EQ(QImage::fromData(pasted.png).size(), QSize(5, 2));
    EXPECT_EQ(pastedInput(jpeg, true, false).kind, Kind::text) << "images not attached here";
    EXPECT_EQ(droppedInput(jpeg, true).kind, Kind::text) << "a drop never attaches a picture";

    QMimeData rich;
    rich.setText(QStringLiteral("Quarterly numbers"));
    rich.setData(QStringLiteral("image/png"), picture("PNG"));
    EXPECT_EQ(pastedInput(rich, true, true).kind, Kind::text) << "text beside the picture wins";

    QMimeData broken;
    broken.setData(QStringLiteral("image/tiff"), "not a picture");
    EXPECT_EQ(pastedInput(broken, true, true).kind, Kind::text);
}

}  // namespace
}  // namespace velto::ask::views
