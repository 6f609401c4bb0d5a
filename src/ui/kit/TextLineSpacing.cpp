#include "ui/kit/TextLineSpacing.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace velto::ui::kit {

void TextLineSpacing::setDocument(QQuickTextDocument* document) {
    if (document == document_) return;
    disconnect(contents_);
    document_ = document;
    if (document_ && document_->textDocument())
        contents_ = connect(document_->textDocument(), &QTextDocument::contentsChanged, this, &TextLineSpacing::apply);
    emit documentChanged();
    apply();
}

void TextLineSpacing::setSpacing(double spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    emit spacingChanged();
    apply();
}

void TextLineSpacing::apply() {
    if (applying_ || !document_ || !document_->textDocument()) return;
    QTextDocument* doc = document_->textDocument();
    bool needed = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().lineHeightType() != QTextBlockFormat::LineDistanceHeight ||
            b.blockFormat().lineHeight() != spacing_)
            needed = true;
    if (!needed) return;
    applying_ = true;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(spacing_, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
    applying_ = false;
}

double TextLineSpacing::appliedSpacing() const {
    if (!document_ || !document_->textDocument()) return 0;
    const auto format = document_->textDocument()->begin().blockFormat();
    return format.lineHeightType() == QTextBlockFormat::LineDistanceHeight ? format.lineHeight() : 0;
}

}  // namespace velto::ui::kit
