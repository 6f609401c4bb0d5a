#pragma once
// Scripted share links for the previews and view tests, by meeting id: "loading" never answers,
// "empty" has only turned-off links, "failure" fails, anything else lists three links of which
// one is turned off. Turning a link off answers it turned off; copying goes to a clipboard of its own.
#include "export/ShareLinkService.h"
#include "ui/meeting/ShareServices.h"

#include <QStringList>

namespace velto::exporting::views {

class ScriptedShareLinks final : public ShareLinkService {
public:
    QCoro::Task<std::vector<api::MeetingShareLink>> shareLinks(QString meetingId) override;
    QCoro::Task<api::MeetingShareLink> createShareLink(QString meetingId, api::MeetingShareLink::Scope scope) override;
    QCoro::Task<api::MeetingShareLink> deleteShareLink(QString linkId) override;
    int deletes = 0;
};

class SampleClipboard final : public ui::kit::TextClipboard {
public:
    void clear() override { texts.clear(); }
    bool putText(const QString& text) override {
        texts << text;
        return true;
    }
    QStringList texts;
};

// Puts the scripted links and a sample clipboard into ExportEnvironment.
void useSampleShareLinks();

}  // namespace velto::exporting::views
