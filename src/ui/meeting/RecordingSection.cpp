#include "ui/meeting/RecordingSection.h"

#include "api/APIError.h"
#include "core/Strings.h"
#include "ui/meeting/RecordingWaveform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <cmath>
#include <stdexcept>

namespace velto::ui::meeting {

Q_LOGGING_CATEGORY(lcRecordingSection, "velto.recording.section")

QStringList recordingFiles(const std::vector<uploads::MeetingRecordingTake>& takes) {
    QStringList files;
    for (const auto& take : takes) {
        const QString file = take.systemAudioFile ? take.fileURL() : take.microphoneAudioFile;
        if (!file.isEmpty() && QFileInfo(file).isFile()) files << file;
    }
    return files;
}

QString recordingSaveBaseName(const std::optional<QString>& title) {
    if (title && !title->isEmpty()) return QString(*title).replace(u'/', u'-');
    return core::strings::text("mac.recording.save.default_title");
}

QString recordingSpeedText(double speed) {
    if (speed == 1.5) return QStringLiteral("1.5×");
    return QString::number(int(speed)) + QStringLiteral("×");
}

QString recordingTimeText(double position, double duration) {
    const auto clock = [](double seconds) {
        const auto whole = qint64(std::floor(std::max(seconds, 0.0)));
        return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    };
    return clock(position) + QStringLiteral(" / ") + clock(duration);
}

QString recordingSaveTarget(const QString& chosen, int i) {
    if (i == 0) return chosen;
    const QFileInfo info(chosen);
    const QDir folder = info.absoluteDir();
    const QString name = info.completeBaseName();
    QString target = folder.filePath(QStringLiteral("%1 %2.m4a").arg(name).arg(i + 1));
    for (int k = 2; QFileInfo::exists(target); ++k)
        target = folder.filePath(QStringLiteral("%1 %2 (%3).m4a").arg(name).arg(i + 1).arg(k));
    return target;
}

void copyRecordingFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    // The temporary file lies beside the target and replaces it only once it is complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error(out.errorString().toStdString());
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) throw std::runtime_error(out.errorString().toStdString());
    }
    if (in.error() != QFileDevice::NoError) throw std::runtime_error(in.errorString().toStdString());
    if (!out.commit()) throw std::runtime_error(out.errorString().toStdString());
}

QStringList saveRecordingFiles(const QStringList& files, const QString& chosen) {
    QStringList failures;
    for (int i = 0; i < files.size(); ++i) {
        const QString target = recordingSaveTarget(chosen, i);
        try {
            copyRecordingFile(files[i], target);
        } catch (const std::exception& error) {
            qCInfo(lcRecordingSection) << "a recording copy failed:" << error.what();
            failures << core::strings::format("mac.recording.save.failed", {QFileInfo(target).fileName()});
        }
    }
    return failures;
}

RecordingSectionModel::RecordingSectionModel(QObject* parent) : QObject(parent) {}

void RecordingSectionModel::setMeeting(QUuid meetingId, std::vector<uploads::MeetingRecordingTake> takes) {
    meetingId_ = meetingId;
    takes_ = std::move(takes);
    emit takesChanged();
}

void RecordingSectionModel::setPlayback(RecordingStripPlayback* playback) {
    if (playback_ == playback) return;
    playback_ = playback;
    emit playbackChanged();
}

void RecordingSectionModel::setCanDelete(bool value) {
    if (canDelete_ == value) return;
    canDelete_ = value;
    emit canDeleteChanged();
}

void RecordingSectionModel::setConfirmsDelete(bool value) {
    if (confirmsDelete_ == value) return;
    confirmsDelete_ = value;
    emit confirmsDeleteChanged();
}

qint64 RecordingSectionModel::seed() const { return waveformSeed(meetingId_); }

QString RecordingSectionModel::partsText(int tracks) const {
    return tracks >= 2 ? core::strings::format("mac.recording.section.parts", {tracks}) : QString();
}

QString RecordingSectionModel::failureLine(const QString& playbackFailure) const {
    return failure_ ? *failure_ : playbackFailure;
}

void RecordingSectionModel::saveAudio() { saveAudioTask(); }

QCoro::Task<> RecordingSectionModel::saveAudioTask() {
    const QStringList files = this->files();
    if (files.isEmpty()) co_return;
    std::optional<QString> title;
    if (library_) {
        if (const auto stored = library_->storedMeeting(meetingId_)) title = stored->title;
    }
    platform::files::SaveRequest request;
    request.title = core::strings::text("mac.recording.section.save_audio");
    request.suggestedName = core::strings::format("mac.recording.save.filename", {recordingSaveBaseName(title)}) +
                            QStringLiteral(".m4a");
    request.filterName = core::strings::text("mac.recording.save.filter");
    request.patterns = {QStringLiteral("*.m4a")};
    if (!locations_) {
        if (!ownLocations_) ownLocations_ = std::make_unique<platform::files::DesktopFileLocations>();
        locations_ = ownLocations_.get();
    }
    QPointer<RecordingSectionModel> self(this);
    std::optional<QString> chosen;
    try {
        auto choosing = locations_->chooseSaveFile(request);
        chosen = co_await choosing;
    } catch (const platform::files::NoSaveDialog&) {
        if (self) self->setFailure(core::strings::text("mac.recording.save.no_dialog"));
        co_return;
    }
    if (!self || !chosen || chosen->isEmpty()) co_return;
    // The files are listed again: the dialog may have stayed open for a while.
    const QStringList failures = saveRecordingFiles(self->files(), *chosen);
    if (!failures.isEmpty()) self->setFailure(failures.back());
}

void RecordingSectionModel::showInFinder() {
    const QStringList files = this->files();
    if (files.isEmpty()) return;
    if (!locations_) {
        if (!ownLocations_) ownLocations_ = std::make_unique<platform::files::DesktopFileLocations>();
        locations_ = ownLocations_.get();
    }
    locations_->showItems(files);
}

void RecordingSectionModel::confirmDelete() {
    setConfirmsDelete(false);
    deleteRecording();
}

QCoro::Task<> RecordingSectionModel::deleteRecording() {
    if (deleting_ || !recordings_) co_return;
    // Nothing may go on playing files that are about to go.
    if (playback_) playback_->pause();
    deleting_ = true;
    emit deletingChanged();
    QPointer<RecordingSectionModel> self(this);
    std::optional<QString> error;
    try {
        auto deleting = recordings_->deleteRecordings(meetingId_);
        co_await deleting;
    } catch (const store::DeleteError& e) {
        error = e.localizedDescription();
    } catch (const api::APIError& e) {
        error = e.localizedDescription();
    } catch (const std::exception& e) {
        qCWarning(lcRecordingSection) << "deleting the recording failed:" << e.what();
        error = core::strings::text("mac.recording.delete.failed");
    }
    if (!self) co_return;
    deleting_ = false;
    emit deletingChanged();
    if (error) {
        setFailure(error);
        co_return;
    }
    emit deleted();
}

void RecordingSectionModel::setFailure(std::optional<QString> failure) {
    if (failure_ == failure) return;
    failure_ = std::move(failure);
    emit failureChanged();
}

}  // namespace velto::ui::meeting
