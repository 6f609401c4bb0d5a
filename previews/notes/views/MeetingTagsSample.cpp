#include "notes/views/MeetingTagsSample.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "notes/views/ScriptedTagNoteWriter.h"

namespace velto::notes::views {

using store::model::StoredMeeting;

MeetingTagsSample::MeetingTagsSample(QObject* parent) : QObject(parent) {}
MeetingTagsSample::~MeetingTagsSample() = default;

// Built on first use, from the properties as they stand then.
MeetingTagsModel* MeetingTagsSample::model() {
    if (model_) return model_.get();
    preferences_ = std::make_unique<core::Preferences>();
    database_ = store::AppDatabase::open(dir_.filePath(QStringLiteral("sample.sqlite")));
    library_ = std::make_unique<store::MeetingLibrary>(database_, nullptr, preferences_.get());
    library_->setOwnerId(QStringLiteral("sample-user"));
    StoredMeeting meeting;
    meeting.id = core::ids::newUuid();
    meeting.title = QStringLiteral("Planning");
    meeting.startedAt = meeting.endedAt = QDateTime::currentDateTimeUtc();
    meeting.transcriberId = QStringLiteral("whisper");
    library_->insertMeeting(meeting);
    for (const auto& name : tagNames_) library_->addPersonTag(name, meeting.id);
    writer_ = std::make_unique<ScriptedTagNoteWriter>();
    if (!writerProblem_.isEmpty()) writer_->setTagProblem(meeting.id, writerProblem_);
    if (emptyTopics_) writer_->setEmptyTopics(meeting.id, true);
    model_ = std::make_unique<MeetingTagsModel>(MeetingTagsModel::Inputs{meeting, true, accounts::MeetingAccess::own(), 6},
                                                library_.get(), nullptr, writer_.get());
    model_->setOnScreen(true);
    if (removalWaiting_ && !model_->tags().empty()) model_->scheduleRemoval(model_->tags().front().id);
    return model_.get();
}

}  // namespace velto::notes::views
