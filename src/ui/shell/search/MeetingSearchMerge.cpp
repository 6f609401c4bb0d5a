#include "ui/shell/search/MeetingSearchMerge.h"

#include <QTextBoundaryFinder>

namespace velto::ui::shell::search {

bool MeetingSearchMerge::isWorkspaceQuery(const QString& query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        if (++count > 1) return true;
    return false;
}

}  // namespace velto::ui::shell::search
