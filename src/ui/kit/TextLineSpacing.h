#pragma once
// Extra space between the lines of a text edit's document (a TextEdit has no line height in
// Qt 6.4): every block of the document gets the spacing as a line distance, again after each
// change of the text.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextDocument>

namespace velto::ui::kit {

class TextLineSpacing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit TextLineSpacing(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    [[nodiscard]] double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    // The line distance of the document's first block (tests).
    Q_INVOKABLE double appliedSpacing() const;

signals:
    void documentChanged();
    void spacingChanged();

private:
    void apply();
    QPointer<QQuickTextDocument> document_;
    QMetaObject::Connection contents_;
    double spacing_ = 0;
    bool applying_ = false;
};

}  // namespace velto::ui::kit
