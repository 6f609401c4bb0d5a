#include "ui/meeting/TitleTransition.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace velto::ui::meeting {
namespace {

// The code-unit offsets where each grapheme cluster ends.
std::vector<qsizetype> clusterEnds(const QString& text) {
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        ends.push_back(at);
    }
    return ends;
}

QString prefix(const QString& text, const std::vector<qsizetype>& ends, qsizetype count) {
    return count <= 0 ? QString() : text.left(ends[static_cast<size_t>(count - 1)]);
}

}  // namespace

qsizetype graphemeCount(const QString& text) {
    return static_cast<qsizetype>(clusterEnds(text).size());
}

QString graphemePrefix(const QString& text, qsizetype count) {
    const auto ends = clusterEnds(text);
    return prefix(text, ends, std::min<qsizetype>(count, static_cast<qsizetype>(ends.size())));
}

QStringList MeetingTitleTransition::frames(const QString& oldTitle, const QString& newTitle) {
    QStringList out;
    const auto oldEnds = clusterEnds(oldTitle);
    const auto c = static_cast<qsizetype>(oldEnds.size());
    if (c > 0) {
        const qsizetype d = std::min<qsizetype>(c, 14);
        for (qsizetype k = d - 1; k >= 0; --k) {
            out.append(prefix(oldTitle, oldEnds, c * k / d));
        }
    }
    const auto newEnds = clusterEnds(newTitle);
    const auto total = static_cast<qsizetype>(newEnds.size());
    if (total > 0) {
        const qsizetype n = std::min<qsizetype>(total, 36);
        for (qsizetype i = 1; i <= n; ++i) {
            out.append(prefix(newTitle, newEnds, (total * i + n - 1) / n));
        }
    }
    return out;
}

}  // namespace velto::ui::meeting
