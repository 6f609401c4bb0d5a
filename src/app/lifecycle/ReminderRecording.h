#pragma once
// The meeting reminder's Record action. A reminder of the signed-in user (or of nobody in
// particular) starts the meeting at once; one of another account on this computer switches to that
// account first, when nothing records, and starts once the library follows the switch (at most 40
// waits of 50 ms). Every other case ends silently.
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::app::lifecycle {

struct ReminderRecording {
    static constexpr int kMaxWaits = 40;
    static constexpr int kWaitMs = 50;

    std::function<std::optional<QString>()> signedInUserId;
    std::function<bool()> isCapturing;  // preparing, recording or finishing
    std::function<bool(const QString& userId)> isOtherAccount;
    // Switches to the account (no organisation); false when the switch failed.
    std::function<QCoro::Task<bool>(QString userId)> switchTo;
    std::function<std::optional<QString>()> libraryOwner;
    std::function<void(const QString& title)> startMeeting;
    // One wait; a monotonic 50 ms timer unless replaced.
    std::function<QCoro::Task<void>()> wait;

    QCoro::Task<void> run(QString title, std::optional<QString> userId) const;
};

}  // namespace velto::app::lifecycle
