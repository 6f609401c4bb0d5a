#include "notes/views/NoteTextStyle.h"

#include "ui/kit/Typography.h"


namespace velto::notes::views {

bool containsArabicScript(QStringView text) {
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x0600 && c <= 0x0DFF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
    }
    return false;
}

QFont NoteTextStyle::font(const QString& text, bool struckOut, bool italic) const {
    QFont face = ui::kit::veltoFont(ui::kit::TextStyle::body);
    face.setStrikeOut(struckOut);
    face.setItalic(italic && !containsArabicScript(text));
    face.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing(text));
    return face;
}

QFont NoteTextStyle::editFont() const {
    QFont face = ui::kit::veltoFont(ui::kit::TextStyle::body);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return face;
}

}  // namespace velto::notes::views
