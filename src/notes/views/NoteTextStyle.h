#pragma once
// The note text style's one rule that depends on the text: letter spacing 0.15, or 0 when the text
// holds a character of the Arabic script blocks (and the scripts after them up to Sinhala, as the
// workspace pages test it: U+0600–U+0DFF, U+FB50–U+FDFF, U+FE70–U+FEFF).
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QStringView>

namespace velto::notes::views {

[[nodiscard]] bool containsArabicScript(QStringView text);

class NoteTextStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double letterSpacingValue = 0.15;
    static constexpr double lineSpacingValue = 7;
    explicit NoteTextStyle(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE double letterSpacing(const QString& text) const { return containsArabicScript(text) ? 0 : letterSpacingValue; }
    Q_INVOKABLE bool hasArabicScript(const QString& text) const { return containsArabicScript(text); }
    Q_INVOKABLE double lineSpacing() const { return lineSpacingValue; }
    // The body face with the letter spacing that the text asks for; italic where asked, except for
    // text in the Arabic script blocks, which is drawn upright (those scripts have no italics, and
    // the faces that draw them here have no italic style: an italic request would draw boxes).
    Q_INVOKABLE QFont font(const QString& text, bool struckOut = false, bool italic = false) const;
    // The edit fields' face: the body face, letter spacing 0.
    Q_INVOKABLE QFont editFont() const;
};

}  // namespace velto::notes::views
