#include "ui/meeting/MeetingPageServices.h"

#include "notes/views/MeetingTagsModel.h"

namespace velto::ui::meeting {

using store::model::StoredMeeting;

std::unique_ptr<velto::notes::views::MeetingTagsModel> MeetingPageServices::makeTagsModel(const StoredMeeting&, accounts::MeetingAccess, bool) {
    return nullptr;
}

}  // namespace velto::ui::meeting
