#pragma once
// FollowUndo: the one short offer to undo the follow of a calendar series by a folder. An offer
// lives `window` (6 s) after it is shown, unless it is replaced, dismissed or taken first; taking it
// hands it to the undo action exactly once. The sleep that measures the life is injected (a
// monotonic timer in the application, a manual one in tests). A stale expiry never ends a newer
// offer: every show, dismiss and take starts a new generation, and the expiry also compares the
// offer's id. Main thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::folders {

class FollowUndo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the folder store")
    Q_PROPERTY(bool offering READ offering NOTIFY currentChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY currentChanged)
    Q_PROPERTY(QString meetingTitle READ meetingTitle NOTIFY currentChanged)

public:
    struct Followed {
        QString folderId;
        QString folderName;
        QString meetingTitle;
        QString seriesUid;
        QUuid id;
        bool operator==(const Followed&) const = default;
    };
    // Sleeps for the duration; may throw to end the expiry without effect.
    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    using Action = std::function<QCoro::Task<void>(Followed)>;

    static constexpr std::chrono::milliseconds window{6000};

    explicit FollowUndo(Wait wait, QObject* parent = nullptr);
    // A precise single-shot timer on the monotonic clock.
    static Wait monotonicWait();

    [[nodiscard]] const std::optional<Followed>& current() const { return current_; }
    [[nodiscard]] bool offering() const { return current_.has_value(); }
    [[nodiscard]] QString folderName() const { return current_ ? current_->folderName : QString(); }
    [[nodiscard]] QString meetingTitle() const { return current_ ? current_->meetingTitle : QString(); }

    void show(Followed followed);
    Q_INVOKABLE void dismiss();
    // Removes the offer, then runs the action with it; none (and no call) without an offer. The
    // action's error reaches the caller; the offer is not restored.
    QCoro::Task<std::optional<Followed>> take(Action action);

signals:
    void currentChanged();

private:
    void setCurrent(std::optional<Followed> value);
    static QCoro::Task<void> expire(QPointer<FollowUndo> self, Followed followed, Wait wait, uint64_t generation);

    Wait wait_;
    std::optional<Followed> current_;
    uint64_t generation_ = 0;  // the expiry of an older generation changes nothing
};

}  // namespace velto::folders
