#pragma once
// The erase-and-type frames of a freshly generated title: the old title erased from its end in at
// most 14 steps, then the new one typed from its start in at most 36. Steps count user-perceived
// characters (grapheme clusters), never code units.

#include <QString>
#include <QStringList>

namespace velto::ui::meeting {

namespace MeetingTitleTransition {
QStringList frames(const QString& oldTitle, const QString& newTitle);
}

// The first `count` user-perceived characters of the text, and how many it has.
qsizetype graphemeCount(const QString& text);
QString graphemePrefix(const QString& text, qsizetype count);

}  // namespace velto::ui::meeting
