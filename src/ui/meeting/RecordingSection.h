#pragma once
// The recording card's actions: the list of the takes' playable files, saving copies of them
// under a name the user chooses, showing them in the file manager, deleting the recording, and
// the card's texts (time, speed, parts, failure line).
//
// Saving writes each copy into a temporary file beside its target and renames it into place only
// once complete, so a failed copy leaves whatever was there; the second and later files take the
// chosen name with their number, or the next free name when that is taken; nothing else is removed.

#include "platform/files/FileLocations.h"
#include "store/MeetingLibrary.h"
#include "ui/meeting/RecordingStripPlayback.h"
#include "uploads/RecordingLibrary.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto::ui::meeting {

// The playable file of each take that has one on disk, in the order of the takes.
QStringList recordingFiles(const std::vector<uploads::MeetingRecordingTake>& takes);
// The base of the suggested file name: the meeting's title with "/" as "-", or the default title.
QString recordingSaveBaseName(const std::optional<QString>& title);
// "1×", "1.5×", "2×", "3×".
QString recordingSpeedText(double speed);
// "m:ss / m:ss" of whole seconds, negative values as 0.
QString recordingTimeText(double position, double duration);
// The target of file i (from 0) of a save to `chosen`: the chosen path itself, then
// "<name> <i+1>.m4a" beside it, or the first free "<name> <i+1> (<k>).m4a" when that is taken.
QString recordingSaveTarget(const QString& chosen, int i);
// Copies `source` over `target` through a temporary file in the target's folder; throws
// std::runtime_error with a description when the copy fails (the target is then untouched).
void copyRecordingFile(const QString& source, const QString& target);
// Saves `files` to `chosen` and the numbered names; the failure texts of the copies that failed.
QStringList saveRecordingFiles(const QStringList& files, const QString& chosen);

class RecordingSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordingStripPlayback* playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    Q_PROPERTY(bool canDelete READ canDelete WRITE setCanDelete NOTIFY canDeleteChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete WRITE setConfirmsDelete NOTIFY confirmsDeleteChanged)
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(QString meetingId READ meetingIdText NOTIFY takesChanged)
    Q_PROPERTY(qint64 seed READ seed NOTIFY takesChanged)
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY takesChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)

public:
    explicit RecordingSectionModel(QObject* parent = nullptr);

    void setLibrary(store::MeetingLibrary* library) { library_ = library; }
    void setRecordings(uploads::RecordingLibrary* recordings) { recordings_ = recordings; }
    void setFileLocations(platform::files::FileLocations* locations) { locations_ = locations; }
    void setMeeting(QUuid meetingId, std::vector<uploads::MeetingRecordingTake> takes);

    [[nodiscard]] RecordingStripPlayback* playback() const { return playback_; }
    void setPlayback(RecordingStripPlayback* playback);
    [[nodiscard]] bool canDelete() const { return canDelete_; }
    void setCanDelete(bool value);
    [[nodiscard]] bool confirmsDelete() const { return confirmsDelete_; }
    void setConfirmsDelete(bool value);
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] QString meetingIdText() const { return meetingId_.toString(QUuid::WithoutBraces); }
    [[nodiscard]] qint64 seed() const;
    [[nodiscard]] bool deleting() const { return deleting_; }
    // Computed anew on every call.
    [[nodiscard]] bool hasFiles() const { return !files().isEmpty(); }
    [[nodiscard]] Q_INVOKABLE bool listsFiles() const { return hasFiles(); }
    [[nodiscard]] Q_INVOKABLE QStringList files() const { return recordingFiles(takes_); }

    Q_INVOKABLE QString speedText(double speed) const { return recordingSpeedText(speed); }
    Q_INVOKABLE QString timeText(double position, double duration) const { return recordingTimeText(position, duration); }
    Q_INVOKABLE QString partsText(int tracks) const;
    // The card's own failure, else the playback's; empty without either.
    Q_INVOKABLE QString failureLine(const QString& playbackFailure) const;

    // The more menu's items.
    Q_INVOKABLE void saveAudio();
    Q_INVOKABLE void showInFinder();
    Q_INVOKABLE void requestDelete() { setConfirmsDelete(true); }
    // The confirmation's delete button: closes the dialog and starts the deletion.
    Q_INVOKABLE void confirmDelete();

    QCoro::Task<> saveAudioTask();
    QCoro::Task<> deleteRecording();

signals:
    void playbackChanged();
    void canDeleteChanged();
    void confirmsDeleteChanged();
    void failureChanged();
    void takesChanged();
    void deletingChanged();
    // After the takes have been deleted.
    void deleted();

private:
    void setFailure(std::optional<QString> failure);

    QPointer<store::MeetingLibrary> library_;
    QPointer<uploads::RecordingLibrary> recordings_;
    platform::files::FileLocations* locations_ = nullptr;
    std::unique_ptr<platform::files::FileLocations> ownLocations_;
    QPointer<RecordingStripPlayback> playback_;
    QUuid meetingId_;
    std::vector<uploads::MeetingRecordingTake> takes_;
    bool canDelete_ = false;
    bool confirmsDelete_ = false;
    bool deleting_ = false;
    std::optional<QString> failure_;
};

}  // namespace velto::ui::meeting
