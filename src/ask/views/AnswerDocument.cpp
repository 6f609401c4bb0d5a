#include "ask/views/AnswerDocument.h"

#include "ui/kit/Typography.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <memory>

namespace velto::ask::views {

using velto::ask::AnswerRun;
using velto::ask::AnswerText;

void AnswerDocument::setDocument(QQuickTextDocument* document) {
    if (document == document_) return;
    document_ = document;
    shown_.reset();
    emit changed();
    rebuild();
}

void AnswerDocument::setAnswer(const QString& answer) {
    if (answer == answer_) return;
    answer_ = answer;
    emit changed();
    rebuild();
}

void AnswerDocument::setCitations(const QVariantList& citations) {
    if (citations == citationMaps_) return;
    citationMaps_ = citations;
    citations_.clear();
    for (const QVariant& value : citations) {
        api::AskCitation citation;
        citation.number = value.toMap().value(QStringLiteral("number")).toLongLong();
        citations_.push_back(std::move(citation));
    }
    emit changed();
    rebuild();
}

void AnswerDocument::setLinksCitations(bool on) {
    if (on == linksCitations_) return;
    linksCitations_ = on;
    emit changed();
    rebuild();
}

void AnswerDocument::setInk(const QColor& ink) {
    if (ink == ink_) return;
    ink_ = ink;
    emit changed();
    rebuild();
}

void AnswerDocument::setLinkInk(const QColor& ink) {
    if (ink == linkInk_) return;
    linkInk_ = ink;
    emit changed();
    rebuild();
}

AnswerText AnswerDocument::displayText() const {
    return linksCitations_ ? velto::ask::linkCitationMarkers(answer_, citations_) : velto::ask::parseAnswerMarkdown(answer_);
}

namespace {

// Inserts the text from `from` on at the cursor, each stretch in its run's format.
void insertFrom(QTextCursor& cursor, const AnswerText& text, int from, const QColor& ink, const QColor& linkInk) {
    const QFont regular = ui::kit::veltoFont(AnswerDocument::fontSize, QFont::Normal);
    QTextCharFormat base;
    base.setFont(regular);
    base.setForeground(ink);
    int at = from;
    for (const AnswerRun& run : text.runs) {
        const int end = run.start + run.length;
        if (end <= from) continue;
        if (run.start > at) cursor.insertText(text.text.mid(at, run.start - at), base);
        QTextCharFormat format = base;
        QFont font = regular;
        if (run.intents & AnswerRun::strong) font = ui::kit::veltoFont(AnswerDocument::fontSize, QFont::Bold);
        if (run.intents & AnswerRun::emphasis) font.setItalic(true);
        if (run.intents & AnswerRun::code)
            font = ui::kit::veltoFixedFont(AnswerDocument::fontSize, ui::kit::FontWeight::regular, ui::kit::FontDesign::monospaced);
        format.setFont(font);
        if (!run.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(run.link);
            format.setForeground(linkInk);
            format.setFontUnderline(true);
        }
        const int start = std::max(run.start, at);
        cursor.insertText(text.text.mid(start, end - start), format);
        at = end;
    }
    if (at < text.text.size()) cursor.insertText(text.text.mid(at), base);
}

// Whether `next` only adds plain or newly styled text after all of `shown`, leaving what is
// shown as it is (a streamed answer growing at its end).
bool extends(const AnswerText& shown, const AnswerText& next) {
    if (next.text.size() < shown.text.size() || !next.text.startsWith(shown.text)) return false;
    if (next.runs.size() < shown.runs.size()) return false;
    for (size_t i = 0; i < shown.runs.size(); ++i)
        if (!(next.runs[i] == shown.runs[i])) return false;
    for (size_t i = shown.runs.size(); i < next.runs.size(); ++i)
        if (next.runs[i].start < shown.text.size()) return false;
    return true;
}

}  // namespace

void AnswerDocument::fill(QTextDocument& document, const AnswerText& text, const QColor& ink, const QColor& linkInk) {
    const QFont regular = ui::kit::veltoFont(fontSize, QFont::Normal);
    QTextCharFormat base;
    base.setFont(regular);
    base.setForeground(ink);
    QTextBlockFormat block;
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);

    document.setUndoRedoEnabled(false);
    document.setDefaultFont(regular);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(base);
    insertFrom(cursor, text, 0, ink, linkInk);
    cursor.endEditBlock();
}

void AnswerDocument::update(QTextDocument& document, const AnswerText* shown, const AnswerText& next, const QColor& ink,
                            const QColor& linkInk) {
    if (!shown || !extends(*shown, next)) return fill(document, next, ink, linkInk);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertFrom(cursor, next, int(shown->text.size()), ink, linkInk);
    cursor.endEditBlock();
}

void AnswerDocument::rebuild() {
    if (!document_ || !document_->textDocument()) return;
    Shown next{displayText(), ink_, linkInk_};
    if (shown_ && *shown_ == next) return;

    // The text edit owns the document; its selection is kept when it still fits the new text.
    QObject* edit = document_->parent();
    int selectionStart = 0;
    int selectionEnd = 0;
    if (edit) {
        selectionStart = edit->property("selectionStart").toInt();
        selectionEnd = edit->property("selectionEnd").toInt();
    }
    const bool sameInks = shown_ && shown_->ink == ink_ && shown_->linkInk == linkInk_;
    update(*document_->textDocument(), sameInks ? &shown_->text : nullptr, next.text, ink_, linkInk_);
    if (edit && selectionEnd > selectionStart && next.text.text.size() >= selectionEnd)
        QMetaObject::invokeMethod(edit, "select", Q_ARG(int, selectionStart), Q_ARG(int, selectionEnd));
    shown_ = std::move(next);
    ++builds_;
    emit built();
}

QVariantList AnswerDocument::links() const {
    QVariantList out;
    if (!shown_) return out;
    for (const auto& run : shown_->text.runs)
        if (!run.link.isEmpty())
            out.push_back(QVariantMap{{QStringLiteral("start"), run.start},
                                      {QStringLiteral("length"), run.length},
                                      {QStringLiteral("link"), run.link},
                                      {QStringLiteral("text"), shown_->text.text.mid(run.start, run.length)}});
    return out;
}

double AnswerDocument::heightForWidth(double width) const {
    if (!std::isfinite(width) || width <= 0 || !document_ || !document_->textDocument()) return -1;
    const QTextDocument* source = document_->textDocument();
    std::unique_ptr<QTextDocument> copy(source->clone());
    copy->setDocumentMargin(source->documentMargin());
    copy->setTextWidth(width);
    return std::ceil(copy->documentLayout()->documentSize().height());
}

}  // namespace velto::ask::views
