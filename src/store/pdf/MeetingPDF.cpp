#include "store/pdf/MeetingPDF.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace velto::store::pdf {

namespace {

QString trimmedOfSpacesAndTabs(const QString& line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    return line.mid(begin, end - begin);
}

QString withoutBoldMarkers(QString text) { return text.remove(QStringLiteral("**")); }

}  // namespace

QColor labelColor() { return QColor(0, 0, 0); }
QColor secondaryLabelColor() { return QColor(0x76, 0x76, 0x76); }

LineKind kindOf(const QString& line) {
    if (line.startsWith(QStringLiteral("# "))) return LineKind::title;
    if (line.startsWith(QStringLiteral("## "))) return LineKind::heading;
    if (line.startsWith(QStringLiteral("- "))) return LineKind::listItem;
    if (line.size() >= 3 && line.startsWith(u'_') && line.endsWith(u'_')) return LineKind::aside;
    if (!line.isEmpty()) return LineKind::body;
    return LineKind::empty;
}

LineStyle styleOf(LineKind kind) {
    switch (kind) {
    case LineKind::title: return {22, true, labelColor(), 0, 10, 0, 14};
    case LineKind::heading: return {14, true, labelColor(), 14, 6, 0, 14};
    case LineKind::listItem: return {11, false, labelColor(), 0, 4, 14, 28};
    case LineKind::aside: return {10, false, secondaryLabelColor(), 0, 6, 0, 14};
    case LineKind::body: return {11, false, labelColor(), 0, 5, 0, 14};
    case LineKind::empty: return {};
    }
    return {};
}

std::vector<StyledLine> styledLines(const QString& text) {
    std::vector<StyledLine> lines;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = trimmedOfSpacesAndTabs(raw);
        StyledLine styled;
        styled.kind = kindOf(line);
        switch (styled.kind) {
        case LineKind::title: styled.text = line.mid(2); break;
        case LineKind::heading: styled.text = line.mid(3); break;
        case LineKind::listItem:
            styled.text = QString(QChar(0x2022)) + QStringLiteral("  ") + withoutBoldMarkers(line.mid(2));
            break;
        case LineKind::aside: styled.text = line.mid(1, line.size() - 2); break;
        case LineKind::body: styled.text = withoutBoldMarkers(line); break;
        case LineKind::empty: break;
        }
        lines.push_back(std::move(styled));
    }
    return lines;
}

std::unique_ptr<QTextDocument> styledText(const QString& text) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a long word is broken, never lost
    document->setDefaultTextOption(option);
    QTextCursor cursor(document.get());
    bool first = true;
    for (const StyledLine& line : styledLines(text)) {
        QTextBlockFormat block;
        QTextCharFormat chars;
        if (line.kind != LineKind::empty) {
            const LineStyle style = styleOf(line.kind);
            // Indents: QTextDocument has a block indent for all lines and a text indent added to the
            // first one only.
            block.setLeftMargin(style.otherLinesIndent);
            block.setTextIndent(style.firstLineIndent - style.otherLinesIndent);
            block.setTopMargin(style.spacingBefore);
            block.setBottomMargin(style.spacingAfter);
            block.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
            QFont font;
            font.setPointSizeF(style.pointSize);
            font.setWeight(style.semibold ? QFont::DemiBold : QFont::Normal);
            chars.setFont(font);
            chars.setForeground(style.color);
        }
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(block, chars);
        }
        cursor.insertText(line.text, chars);
    }
    return document;
}

std::optional<QByteArray> render(const QString& text, const QString& title) {
    auto document = styledText(text);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QPdfWriter writer(&buffer);
    writer.setResolution(72);  // one device unit is one PDF point
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setCreator(QString());
    writer.setTitle(title);

    // The document paginates itself: a line that would cross the bottom of the text frame moves
    // to the next page.
    // Fonts are measured on the PDF device, in points.
    document->documentLayout()->setPaintDevice(&writer);
    document->setPageSize(QSizeF(frameWidth, frameHeight));
    document->markContentsDirty(0, document->characterCount());
    (void)document->pageCount();  // lays the document out

    // Every line of every non-empty block must have been placed inside a page's text frame; a
    // line wider or taller than the frame cannot be, and the export then fails rather than
    // silently dropping text.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (block.length() > 1 && (layout == nullptr || layout->lineCount() == 0)) return std::nullopt;
        if (layout == nullptr) continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            if (layout->lineAt(i).height() > frameHeight) return std::nullopt;
        }
    }

    // Each line is drawn once, on the page the layout put it on. Drawing the document through a
    // page-sized window would also draw the line that ends the previous page wherever its box
    // reaches over the break: clipped away on paper, but twice in the text layer.
    struct PlacedLine {
        QTextLine line;
        QPointF origin;  // the line's layout origin in document coordinates
        int page;
    };
    std::vector<PlacedLine> placed;
    int pages = std::max(1, document->pageCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr) continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = layout->position().y() + line.y();
            const int page = std::max(0, int(std::floor((top + 0.01) / frameHeight)));
            placed.push_back({line, layout->position(), page});
            pages = std::max(pages, page + 1);
        }
    }

    QPainter painter;
    if (!painter.begin(&writer)) return std::nullopt;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage()) {
            painter.end();
            return std::nullopt;
        }
        painter.save();
        painter.setClipRect(QRectF(margin, margin, frameWidth, frameHeight));
        painter.setPen(labelColor());
        for (const PlacedLine& p : placed) {
            if (p.page != page) continue;
            p.line.draw(&painter, QPointF(margin + p.origin.x(), margin + p.origin.y() - page * frameHeight));
        }
        painter.restore();
    }
    if (!painter.end()) return std::nullopt;
    buffer.close();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace velto::store::pdf
