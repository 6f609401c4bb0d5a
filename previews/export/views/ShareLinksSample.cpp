#include "export/views/ShareLinksSample.h"

#include "api/APIError.h"
#include "core/Clock.h"
#include "export/views/ExportEnvironment.h"

namespace velto::exporting::views {

namespace {

api::MeetingShareLink sampleLink(const char* id, api::MeetingShareLink::Scope scope, const char* status, int day,
                                 bool url = true) {
    api::MeetingShareLink link;
    link.id = QString::fromLatin1(id);
    link.scope = scope;
    link.status = QString::fromLatin1(status);
    link.createdAt = QDateTime(QDate(2026, 12, day), QTime(10, 0), Qt::UTC);
    if (url) link.url = QUrl(QStringLiteral("http://127.0.0.1/s/") + link.id);
    return link;
}

}  // namespace

QCoro::Task<std::vector<api::MeetingShareLink>> ScriptedShareLinks::shareLinks(QString meetingId) {
    using Scope = api::MeetingShareLink::Scope;
    if (meetingId == u"loading") {
        auto waiting = core::Clock::system().sleep(std::chrono::hours(24));
        co_await waiting;
    }
    if (meetingId == u"failure") throw api::APIError::network(QStringLiteral("The service could not be reached."));
    if (meetingId == u"empty") co_return std::vector{sampleLink("lnk_old", Scope::note, "revoked", 1)};
    co_return std::vector{sampleLink("lnk_notes", Scope::note, "active", 14),
                          sampleLink("lnk_off", Scope::transcript, "revoked", 12),
                          sampleLink("lnk_both", Scope::noteAndTranscript, "active", 10),
                          sampleLink("lnk_pending", Scope::transcript, "active", 9, false)};
}

QCoro::Task<api::MeetingShareLink> ScriptedShareLinks::createShareLink(QString, api::MeetingShareLink::Scope scope) {
    co_return sampleLink("lnk_new", scope, "active", 16);
}

QCoro::Task<api::MeetingShareLink> ScriptedShareLinks::deleteShareLink(QString linkId) {
    ++deletes;
    auto link = sampleLink("x", api::MeetingShareLink::Scope::note, "revoked", 14);
    link.id = linkId;
    co_return link;
}

void useSampleShareLinks() {
    static SampleClipboard clipboard;
    ExportEnvironment::shared().setServices(std::make_shared<ScriptedShareLinks>(), &clipboard, nullptr);
}

}  // namespace velto::exporting::views
