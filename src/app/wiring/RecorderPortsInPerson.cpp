// The recorder's ports for filing meetings into folders and for in-person rooms streamed to the
// cloud provider.
#include "app/wiring/RecorderPorts.h"

#include "api/VeltoClient.h"
#include "core/Logging.h"
#include "transcription/cloud/CloudChannelTranscriber.h"
#include "transcription/cloud/CloudTranscriptionSessions.h"

VELTO_LOGGING_CATEGORY(lcInPersonPorts, "velto.app.recorder")

namespace velto::app::wiring {

QCoro::Task<void> ClientRecorderMeetings::fileMeeting(QString folderId, QString remoteId) {
    auto filing = client_.fileMeeting(std::move(remoteId), std::move(folderId));
    co_await filing;
}

QCoro::Task<std::shared_ptr<recorder::CloudSessions>> ServiceCloudSessions::inPersonSessions() {
    auto making = actor_->roomSessions();
    std::shared_ptr<transcription::cloud::CloudTranscriptionSessions> room = co_await making;
    co_return std::make_shared<ServiceCloudSessions>(std::move(room));
}

void CloudChannelPort::setInPerson(std::optional<InPerson> inPerson) {
    if (!inPerson) {
        engine_->setInPerson(std::nullopt);
        return;
    }
    auto sessions = std::dynamic_pointer_cast<ServiceCloudSessions>(inPerson->sessions);
    if (!sessions) {
        qCWarning(lcInPersonPorts, "In-person sessions of another kind; the channel stays as it is");
        engine_->setInPerson(std::nullopt);
        return;
    }
    engine_->setInPerson(transcription::cloud::CloudChannelTranscriber::InPerson{sessions->actor(), std::move(inPerson->numbering)});
}

void CloudChannelPort::setSuspended(bool suspended) { engine_->setSuspended(suspended); }

}  // namespace velto::app::wiring
