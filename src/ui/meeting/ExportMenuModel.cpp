#include "ui/meeting/ExportMenuModel.h"

#include "diagnostics/Analytics.h"

namespace velto::ui {

ExportMenuModel::ExportMenuModel(QObject* parent) : QObject(parent) {}

void ExportMenuModel::setExporter(MeetingExporterPort* exporter) {
    if (exporter == exporter_) return;
    disconnect(exporterConnection_);
    exporter_ = exporter;
    if (exporter)
        exporterConnection_ = connect(exporter, &MeetingExporterPort::failureChanged, this, &ExportMenuModel::failureChanged);
    emit failureChanged();
}

void ExportMenuModel::setHasNote(bool hasNote) {
    if (hasNote == hasNote_) return;
    hasNote_ = hasNote;
    emit hasNoteChanged();
}

QStringList ExportMenuModel::formatTitles() const {
    return {exportFormatTitle(ExportFormat::markdown), exportFormatTitle(ExportFormat::plainText),
            exportFormatTitle(ExportFormat::pdf)};
}

ExportScope ExportMenuModel::fullScope() const {
    const bool notes = hasNote_ || (exporter_ && exporter_->holdsNotes(meeting_));
    return notes ? ExportScope::both : ExportScope::transcript;
}

QString ExportMenuModel::failure() const { return exporter_ ? exporter_->failure().value_or(QString()) : QString(); }

bool ExportMenuModel::hasFailure() const { return exporter_ && exporter_->failure().has_value(); }

void ExportMenuModel::exportFormat(int format) {
    if (!exporter_ || format < 0 || format > 2) return;
    exporter_->exportMeeting(meeting_, static_cast<ExportFormat>(format), fullScope());
}

void ExportMenuModel::exportSummaryMarkdown() {
    if (exporter_ && hasNote_) exporter_->exportMeeting(meeting_, ExportFormat::markdown, ExportScope::note);
}

void ExportMenuModel::exportTranscriptMarkdown() {
    if (exporter_) exporter_->exportMeeting(meeting_, ExportFormat::markdown, ExportScope::transcript);
}

bool ExportMenuModel::copy() {
    if (!exporter_ || !clipboard_) return false;
    clipboard_->clear();
    const QString text = exporter_->markdownText(meeting_, fullScope());
    if (!clipboard_->putText(text)) return false;
    analytics::trackNotesExported(analytics::NotesExportDestination::copy);
    return true;
}

void ExportMenuModel::dismissFailure() {
    if (exporter_) exporter_->clearFailure();
}

}  // namespace velto::ui
