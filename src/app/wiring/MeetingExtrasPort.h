#pragma once
// What a meeting in progress keeps besides its transcript (screenshots, the notebook draft, the
// title), over the meeting library and the annotation queue attached to it. The library must
// outlive the adapter. Main thread only.
#include "recorder/RecorderServices.h"

#include <memory>

namespace velto::api {
class VeltoClient;
}
namespace velto::store {
class MeetingLibrary;
}

namespace velto::app::wiring {

class LibraryMeetingExtras final : public recorder::MeetingExtras {
public:
    // The library's annotation queue is attached here when it has none yet.
    LibraryMeetingExtras(store::MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client);

    // One synchronous write of the screenshot's annotation row; throws the database's error.
    void insertScreenshot(const recorder::MeetingScreenshot& screenshot, const QUuid& meetingId) override;
    QCoro::Task<void> uploadPendingAnnotations(std::optional<QUuid> meetingId, bool ignoringSchedule) override;
    void saveNotebook(const QString& text, const QUuid& meetingId,
                      std::function<void(std::optional<QString>)> done) override;
    QCoro::Task<void> rename(const QUuid& meetingId, const QString& title) override;
    QCoro::Task<void> pushPendingTitles() override;

private:
    store::MeetingLibrary& library_;
};

}  // namespace velto::app::wiring
