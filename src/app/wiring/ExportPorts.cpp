#include "app/wiring/ExportPorts.h"

#include "export/MeetingExporter.h"
#include "export/MeetingSharing.h"

namespace velto::app::wiring {

using store::model::StoredMeeting;

namespace {

exporting::ExportScope scopeOf(ui::meeting::ExportScope scope) {
    switch (scope) {
    case ui::meeting::ExportScope::note: return exporting::ExportScope::note;
    case ui::meeting::ExportScope::transcript: return exporting::ExportScope::transcript;
    case ui::meeting::ExportScope::both: return exporting::ExportScope::both;
    }
    return exporting::ExportScope::both;
}

exporting::MeetingExporter::Format formatOf(ui::meeting::ExportFormat format) {
    switch (format) {
    case ui::meeting::ExportFormat::markdown: return exporting::MeetingExporter::Format::markdown;
    case ui::meeting::ExportFormat::plainText: return exporting::MeetingExporter::Format::plainText;
    case ui::meeting::ExportFormat::pdf: return exporting::MeetingExporter::Format::pdf;
    }
    return exporting::MeetingExporter::Format::markdown;
}

}  // namespace

SharingPortAdapter::SharingPortAdapter(exporting::MeetingSharing& sharing, QObject* parent)
    : ui::meeting::MeetingSharingPort(parent), sharing_(&sharing) {
    connect(&sharing, &exporting::MeetingSharing::changed, this, &ui::meeting::MeetingSharingPort::stateChanged);
}

std::optional<ui::meeting::ShareScope> SharingPortAdapter::copied() const { return sharing_ ? sharing_->copied() : std::nullopt; }
std::optional<QString> SharingPortAdapter::failure() const { return sharing_ ? sharing_->failure() : std::nullopt; }
bool SharingPortAdapter::busy() const { return sharing_ && sharing_->busy(); }

QList<api::MeetingShareLink> SharingPortAdapter::links(const QUuid& meetingId) const {
    QList<api::MeetingShareLink> out;
    if (sharing_)
        for (const auto& link : sharing_->links(meetingId)) out << link;
    return out;
}

bool SharingPortAdapter::isCloudMeeting(const StoredMeeting& meeting) const {
    return sharing_ && sharing_->isCloudMeeting(meeting);
}

QCoro::Task<> SharingPortAdapter::loadLinks(StoredMeeting meeting) {
    if (!sharing_) co_return;
    auto loading = sharing_->loadLinks(std::move(meeting));
    co_await loading;
}

QCoro::Task<> SharingPortAdapter::copyLink(StoredMeeting meeting, ui::meeting::ShareScope scope) {
    if (!sharing_) co_return;
    auto copying = sharing_->copyLink(std::move(meeting), scope);
    co_await copying;
}

void SharingPortAdapter::shareFile(const StoredMeeting& meeting) {
    if (sharing_) sharing_->shareFile(meeting);
}

void SharingPortAdapter::clearFailure() {
    if (sharing_) sharing_->clearFailure();
}

std::optional<QString> SharingPortAdapter::writtenFile() const { return sharing_ ? sharing_->writtenFile() : std::nullopt; }

void SharingPortAdapter::clearWrittenFile() {
    if (sharing_) sharing_->clearWrittenFile();
}

ExporterPortAdapter::ExporterPortAdapter(exporting::MeetingExporter& exporter, QObject* parent)
    : ui::meeting::MeetingExporterPort(parent), exporter_(&exporter) {
    connect(&exporter, &exporting::MeetingExporter::failureChanged, this, &ui::meeting::MeetingExporterPort::failureChanged);
    connect(&exporter, &exporting::MeetingExporter::written, this, &ui::meeting::MeetingExporterPort::written);
}

std::optional<QString> ExporterPortAdapter::failure() const { return exporter_ ? exporter_->failure() : std::nullopt; }

void ExporterPortAdapter::exportMeeting(const StoredMeeting& meeting, ui::meeting::ExportFormat format, ui::meeting::ExportScope scope,
                                        bool namedForPart) {
    if (exporter_) exporter_->exportMeeting(meeting, formatOf(format), scopeOf(scope), namedForPart);
}

QString ExporterPortAdapter::markdownText(const StoredMeeting& meeting, ui::meeting::ExportScope scope) const {
    return exporter_ ? exporter_->markdownText(meeting, scopeOf(scope)) : QString();
}

bool ExporterPortAdapter::holdsNotes(const StoredMeeting& meeting) const {
    return exporter_ && exporter_->holdsNotes(meeting);
}

void ExporterPortAdapter::clearFailure() {
    if (exporter_) exporter_->clearFailure();
}

}  // namespace velto::app::wiring
