#pragma once
// Lays out a meeting's Markdown export on A4 pages and returns the PDF bytes.
//
// Understands a line-based subset: "# " title, "## " section heading, "- " list item, lines
// wrapped in "_" (asides), "**" bold markers (removed from list items and body lines). Every line is
// trimmed of spaces and tabs first. Colours are fixed black and grey so a dark desktop theme never
// turns the printed text white.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace velto::store::pdf {

// Page geometry in PDF points.
inline constexpr double pageWidth = 595;
inline constexpr double pageHeight = 842;
inline constexpr double margin = 56;
inline constexpr double frameWidth = 483;
inline constexpr double frameHeight = 730;

enum class LineKind { title, heading, listItem, aside, body, empty };

struct LineStyle {
    double pointSize = 0;
    bool semibold = false;
    QColor color;
    double spacingBefore = 0;
    double spacingAfter = 0;
    double firstLineIndent = 0;
    double otherLinesIndent = 0;
    double lineSpacing = 2;
};

struct StyledLine {
    LineKind kind = LineKind::empty;
    QString text;  // shown text, without the ending line feed
};

QColor labelColor();           // black
QColor secondaryLabelColor();  // grey

LineKind kindOf(const QString& trimmedLine);
LineStyle styleOf(LineKind kind);

// The lines of the input, each with its kind and shown text.
std::vector<StyledLine> styledLines(const QString& text);

// The styled text as a document (one block per input line). Needs a QGuiApplication.
std::unique_ptr<QTextDocument> styledText(const QString& text);

// The bytes of a PDF document, `title` in its document information (what readers show as its
// title); none when no PDF can be drawn or the text cannot be placed on the pages. Needs a
// QGuiApplication.
std::optional<QByteArray> render(const QString& text, const QString& title = {});

}  // namespace velto::store::pdf
