#include "ui/meeting/ExportMenuModel.h"

#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "platform/files/FileLocations.h"

#include <QDir>
#include <QFileInfo>

namespace velto::ui::meeting {

ExportMenuModel::ExportMenuModel(QObject* parent) : QObject(parent), showFiles_(&platform::files::showInFileManager) {
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(12000);
    connect(&noticeTimer_, &QTimer::timeout, this, &ExportMenuModel::dismissNotice);
}

void ExportMenuModel::setExporter(MeetingExporterPort* exporter) {
    if (exporter == exporter_) return;
    disconnect(exporterConnection_);
    disconnect(writtenConnection_);
    exporter_ = exporter;
    if (exporter) {
        exporterConnection_ = connect(exporter, &MeetingExporterPort::failureChanged, this, &ExportMenuModel::failureChanged);
        // The exporter serves every page: only this page's own export is told here.
        writtenConnection_ = connect(exporter, &MeetingExporterPort::written, this, [this](const QString& path) {
            if (!exporting_) return;
            exporting_ = false;
            const QFileInfo file(path);
            setNotice(core::strings::appFormat("mac.export.notice.saved", {file.fileName(), QDir::toNativeSeparators(file.absolutePath())}),
                      path);
        });
    }
    emit failureChanged();
}

void ExportMenuModel::setNotice(const QString& notice, const QString& path) {
    if (!notice.isEmpty()) noticeTimer_.start();
    else noticeTimer_.stop();
    if (notice == notice_ && path == noticePath_) return;
    notice_ = notice;
    noticePath_ = path;
    emit noticeChanged();
}

void ExportMenuModel::showNoticeFolder() {
    if (noticePath_.isEmpty()) return;
    if (showFiles_ && showFiles_({noticePath_})) return;
    setNotice(core::strings::appFormat("mac.export.notice.no_file_manager", {QDir::toNativeSeparators(noticePath_)}), noticePath_);
}

bool ExportMenuModel::copyNoticePath() {
    if (noticePath_.isEmpty() || !clipboard_) return false;
    clipboard_->clear();
    if (!clipboard_->putText(QDir::toNativeSeparators(noticePath_))) return false;
    setNotice(core::strings::appFormat("mac.export.notice.path_copied", {QDir::toNativeSeparators(noticePath_)}), noticePath_);
    return true;
}

void ExportMenuModel::dismissNotice() { setNotice({}, {}); }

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
    exporting_ = true;
    exporter_->exportMeeting(meeting_, static_cast<ExportFormat>(format), fullScope());
}

void ExportMenuModel::exportSummaryMarkdown() {
    if (!exporter_ || !hasNote_) return;
    exporting_ = true;
    exporter_->exportMeeting(meeting_, ExportFormat::markdown, ExportScope::note, true);
}

void ExportMenuModel::exportTranscriptMarkdown() {
    if (!exporter_) return;
    exporting_ = true;
    exporter_->exportMeeting(meeting_, ExportFormat::markdown, ExportScope::transcript, true);
}

bool ExportMenuModel::copy() {
    if (!exporter_ || !clipboard_) return false;
    clipboard_->clear();
    const QString text = exporter_->markdownText(meeting_, fullScope());
    if (!clipboard_->putText(text)) return false;
    diagnostics::analytics::trackNotesExported(diagnostics::analytics::NotesExportDestination::copy);
    setNotice(core::strings::appText("mac.export.notice.copied"), {});
    return true;
}

void ExportMenuModel::dismissFailure() {
    if (exporter_) exporter_->clearFailure();
}

}  // namespace velto::ui::meeting
