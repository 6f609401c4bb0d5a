#pragma once
// The meeting page's share and export menus over the application's one sharing model and one
// exporter: the menus' ports (scopes and formats in their own words) forwarded to the models.
#include "ui/meeting/ShareServices.h"

#include <QPointer>

namespace velto::exporting {
class MeetingExporter;
class MeetingSharing;
}  // namespace velto::exporting

namespace velto::app::wiring {

class SharingPortAdapter final : public ui::meeting::MeetingSharingPort {
    Q_OBJECT
public:
    explicit SharingPortAdapter(exporting::MeetingSharing& sharing, QObject* parent = nullptr);
    [[nodiscard]] std::optional<ui::meeting::ShareScope> copied() const override;
    [[nodiscard]] std::optional<QString> failure() const override;
    [[nodiscard]] bool busy() const override;
    [[nodiscard]] QList<api::MeetingShareLink> links(const QUuid& meetingId) const override;
    [[nodiscard]] bool isCloudMeeting(const store::model::StoredMeeting& meeting) const override;
    QCoro::Task<> loadLinks(store::model::StoredMeeting meeting) override;
    QCoro::Task<> copyLink(store::model::StoredMeeting meeting, ui::meeting::ShareScope scope) override;
    void shareFile(const store::model::StoredMeeting& meeting) override;
    void clearFailure() override;
    [[nodiscard]] std::optional<QString> writtenFile() const override;
    void clearWrittenFile() override;

private:
    QPointer<exporting::MeetingSharing> sharing_;
};

class ExporterPortAdapter final : public ui::meeting::MeetingExporterPort {
    Q_OBJECT
public:
    explicit ExporterPortAdapter(exporting::MeetingExporter& exporter, QObject* parent = nullptr);
    [[nodiscard]] std::optional<QString> failure() const override;
    void exportMeeting(const store::model::StoredMeeting& meeting, ui::meeting::ExportFormat format, ui::meeting::ExportScope scope,
                       bool namedForPart = false) override;
    [[nodiscard]] QString markdownText(const store::model::StoredMeeting& meeting, ui::meeting::ExportScope scope) const override;
    [[nodiscard]] bool holdsNotes(const store::model::StoredMeeting& meeting) const override;
    void clearFailure() override;

private:
    QPointer<exporting::MeetingExporter> exporter_;
};

}  // namespace velto::app::wiring
