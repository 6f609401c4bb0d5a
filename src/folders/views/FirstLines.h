#pragma once
// The first transcript line of each of some stored meetings, read at once on the library's
// database queue; keyed by the caller's row id. A line that cannot be read, or a failed read, is
// no line.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QString>
#include <QUuid>
#include <utility>
#include <vector>

namespace velto::store {
class MeetingLibrary;
}

namespace velto::folders::views {

QCoro::Task<QHash<QString, QString>> readFirstTranscriptLines(store::MeetingLibrary& library,
                                                              std::vector<std::pair<QString, QUuid>> meetings);

}  // namespace velto::folders::views
