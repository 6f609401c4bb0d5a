#pragma once
// The answer text of a TextEdit, built from the answer's runs alone: never read as HTML or as a
// Markdown document, so markup in an answer shows as typed and loads nothing. The document font
// at 15 in the ink colour with 6 of line spacing; strong bold, emphasis italic, code monospaced;
// every link underlined in the link colour. A finished answer's citation markers become links.
#include "ask/CitationMarkers.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velto::ask::views {

class AnswerDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY changed)
    // The answer as the service sent it.
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY changed)
    // The turn's citations (maps with a "number"); their markers become links when linksCitations.
    Q_PROPERTY(QVariantList citations READ citations WRITE setCitations NOTIFY changed)
    // False for an answer still streaming: its markers stay as typed.
    Q_PROPERTY(bool linksCitations READ linksCitations WRITE setLinksCitations NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY changed)
    Q_PROPERTY(QColor linkInk READ linkInk WRITE setLinkInk NOTIFY changed)
    // Moves on each time the document's content is replaced.
    Q_PROPERTY(int builds READ builds NOTIFY built)
    // The plain text shown.
    Q_PROPERTY(QString shownText READ shownText NOTIFY built)
    // The links of the text shown, in order: {"start", "length", "link", "text"}, positions in the
    // plain text (and so in the document).
    Q_PROPERTY(QVariantList links READ links NOTIFY built)

public:
    static constexpr double fontSize = 15;
    static constexpr double lineSpacing = 6;

    explicit AnswerDocument(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    [[nodiscard]] const QString& answer() const { return answer_; }
    void setAnswer(const QString& answer);
    [[nodiscard]] QVariantList citations() const { return citationMaps_; }
    void setCitations(const QVariantList& citations);
    [[nodiscard]] bool linksCitations() const { return linksCitations_; }
    void setLinksCitations(bool on);
    [[nodiscard]] QColor ink() const { return ink_; }
    void setInk(const QColor& ink);
    [[nodiscard]] QColor linkInk() const { return linkInk_; }
    void setLinkInk(const QColor& ink);
    [[nodiscard]] int builds() const { return builds_; }
    [[nodiscard]] QString shownText() const { return shown_ ? shown_->text.text : QString(); }
    [[nodiscard]] QVariantList links() const;

    // The text shown (plain text and runs).
    [[nodiscard]] velto::ask::AnswerText displayText() const;
    // The height the text takes at a width, from one layout, rounded up; -1 (none of its own) for
    // a width that is not a finite positive number.
    Q_INVOKABLE double heightForWidth(double width) const;

    // Fills a document with the text (the whole content replaced).
    static void fill(QTextDocument& document, const velto::ask::AnswerText& text, const QColor& ink, const QColor& linkInk);
    // Brings a document that shows `shown` to `next`: only the new end is added when `next` keeps
    // all of `shown` as it is (a streamed answer growing), else the whole content is replaced.
    static void update(QTextDocument& document, const velto::ask::AnswerText* shown, const velto::ask::AnswerText& next,
                       const QColor& ink, const QColor& linkInk);

signals:
    void changed();
    void built();

private:
    void rebuild();
    QPointer<QQuickTextDocument> document_;
    QString answer_;
    QVariantList citationMaps_;
    std::vector<api::AskCitation> citations_;
    bool linksCitations_ = true;
    QColor ink_ = Qt::black;
    QColor linkInk_ = Qt::blue;
    struct Shown {
        velto::ask::AnswerText text;
        QColor ink;
        QColor linkInk;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> shown_;
    int builds_ = 0;
};

}  // namespace velto::ui::ask
