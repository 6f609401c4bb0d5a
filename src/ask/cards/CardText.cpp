#include "ask/cards/CardText.h"

namespace velto::ask::cards {

bool isCardSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

bool isCardLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}

QString trimCardText(const QString& text, bool lineBreaksToo) {
    const auto trimmed = [&](QChar c) { return isCardSpace(c) || (lineBreaksToo && isCardLineBreak(c)); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text.at(begin))) ++begin;
    while (end > begin && trimmed(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

QStringList splitRecipients(const QString& to) {
    QStringList out;
    for (const QString& piece : to.split(QLatin1Char(','))) {
        const QString name = trimCardText(piece, false);
        if (!name.isEmpty()) out << name;
    }
    return out;
}

}  // namespace velto::ask::cards
