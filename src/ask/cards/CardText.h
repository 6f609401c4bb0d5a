#pragma once
// The white space the action cards trim: spaces are the Unicode space separators and the tab;
// line breaks are line feed, vertical tab, form feed, carriage return, next line and the line and
// paragraph separators.
#include <QString>
#include <QStringList>

namespace velto::ask::cards {

[[nodiscard]] bool isCardSpace(QChar c);
[[nodiscard]] bool isCardLineBreak(QChar c);
// Trims spaces (and line breaks too when asked) from both ends.
[[nodiscard]] QString trimCardText(const QString& text, bool lineBreaksToo);
// Pieces between commas, each trimmed of spaces, the empty ones dropped, in order.
[[nodiscard]] QStringList splitRecipients(const QString& to);

}  // namespace velto::ask::cards
