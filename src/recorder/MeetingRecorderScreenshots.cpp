// Screenshots taken while a meeting records: the display under the pointer, saved under Pictures
// and stored as an annotation of the meeting at its offset; a cloud meeting uploads it at once.
#include "recorder/MeetingRecorder.h"

#include "core/Strings.h"
#include "recorder/MeetingScreenshots.h"

namespace velto::recorder {

QCoro::Task<bool> MeetingRecorder::takeScreenshot() {
    if (modes_.kind != RecordingKind::meeting || state_.kind != RecorderState::Kind::recording || !meetingId_ ||
        isTakingScreenshot_ || !services_.screenGrabber)
        co_return false;
    QPointer<MeetingRecorder> self(this);
    const QDateTime startedAt = state_.startedAt;
    const QUuid meetingId = *meetingId_;
    const double offset = double(startedAt.msecsTo(clock_.now())) / 1000.0;
    isTakingScreenshot_ = true;
    emit screenshotsChanged();
    const QString title = title_ ? *title_ : core::strings::text("mac.home.detail.untitled");

    MeetingScreenshots::Devices devices{services_.screenGrabber.get(), services_.ownWindows.get(),
                                        services_.shutterSound.get(), &clock_, services_.screenshotsFolder};
    // The devices are the recorder's; keep them while the capture runs even if the recorder goes.
    auto keepGrabber = services_.screenGrabber;
    auto keepWindows = services_.ownWindows;
    auto keepSound = services_.shutterSound;
    std::optional<MeetingScreenshot> shot;
    std::optional<QString> failure;
    try {
        auto capturing = MeetingScreenshots::capture(devices, title, startedAt, offset);
        shot = co_await capturing;
    } catch (const ScreenshotCaptureError& error) {
        failure = error.localizedDescription();
    } catch (const ScreenshotFileError& error) {
        failure = error.localizedDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) co_return false;
    if (failure) {
        setWarning(failure);
        isTakingScreenshot_ = false;
        emit screenshotsChanged();
        co_return false;
    }
    if (meetingId_ != meetingId) {
        // The meeting ended or another began meanwhile: the file stays, nothing is stored.
        isTakingScreenshot_ = false;
        emit screenshotsChanged();
        co_return false;
    }
    screenshots_.push_back(*shot);
    if (services_.extras) {
        try {
            services_.extras->insertScreenshot(*shot, meetingId);
        } catch (...) {
            // The screenshot stays in the running meeting's list.
        }
        if (modes_.policy == Mode::cloud) {
            [](std::shared_ptr<MeetingExtras> extras, QUuid meetingId) -> QCoro::Task<void> {
                auto uploading = extras->uploadPendingAnnotations(meetingId, true);
                co_await uploading;
            }(services_.extras, meetingId);
        }
    }
    isTakingScreenshot_ = false;
    emit screenshotsChanged();
    co_return true;
}

}  // namespace velto::recorder
