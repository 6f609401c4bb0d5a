#include "folders/views/FirstLines.h"

#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"

namespace velto::folders::views {

QCoro::Task<QHash<QString, QString>> readFirstTranscriptLines(store::MeetingLibrary& library,
                                                              std::vector<std::pair<QString, QUuid>> meetings) {
    auto reading = library.database().queue().readAsync([meetings = std::move(meetings)](store::Database& db) {
        QHash<QString, QString> lines;
        for (const auto& [id, localId] : meetings) {
            try {
                if (auto line = store::MeetingLibrary::firstTranscriptLine(db, localId); line && !line->isEmpty())
                    lines.insert(id, *line);
            } catch (const std::exception&) {
                // A line that cannot be read is no line.
            }
        }
        return lines;
    });
    try {
        co_return co_await reading;
    } catch (const std::exception&) {
        co_return {};
    }
}

}  // namespace velto::folders::views
