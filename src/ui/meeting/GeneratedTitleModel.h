#pragma once
// What a generated meeting title draws: the plain title, or while a fresh generated title arrives,
// the frames of its erase-and-type transition, one every 25 ms on the monotonic clock. Only a title
// change that passes every test of startTitleReveal plays; any stop shows the new title at once.

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace velto::ui::meeting {

class GeneratedTitleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The library's last generated title of this meeting and when it applied it.
    Q_PROPERTY(QString changeTitle READ changeTitle WRITE setChangeTitle NOTIFY changeChanged)
    Q_PROPERTY(QDateTime changeCreatedAt READ changeCreatedAt WRITE setChangeCreatedAt NOTIFY changeChanged)
    Q_PROPERTY(bool hasChange READ hasChange WRITE setHasChange NOTIFY changeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool scrollVisible READ scrollVisible WRITE setScrollVisible NOTIFY scrollVisibleChanged)
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY shownTextChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr int kFrameMs = 25;
    static constexpr qint64 kFreshMs = 5000;

    explicit GeneratedTitleModel(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] QString changeTitle() const { return changeTitle_; }
    void setChangeTitle(const QString& title);
    [[nodiscard]] QDateTime changeCreatedAt() const { return changeCreatedAt_; }
    void setChangeCreatedAt(const QDateTime& at);
    [[nodiscard]] bool hasChange() const { return hasChange_; }
    void setHasChange(bool has);
    [[nodiscard]] bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    [[nodiscard]] bool scrollVisible() const { return scrollVisible_; }
    void setScrollVisible(bool visible);
    [[nodiscard]] bool windowVisible() const { return windowVisible_; }
    void setWindowVisible(bool visible);
    [[nodiscard]] QString shownText() const { return displayed_.value_or(title_); }
    [[nodiscard]] bool running() const { return timer_.isActive(); }

    // The wall clock that ages the change (tests fix it).
    void setClock(const core::Clock* clock) { clock_ = clock; }
    // The view is about to appear / has disappeared.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // Cancels a running transition; the plain title shows.
    Q_INVOKABLE void stop();
    // The next frame at once (tests drive the frames without waiting).
    void advance();

signals:
    void titleChanged();
    void changeChanged();
    void reduceMotionChanged();
    void scrollVisibleChanged();
    void windowVisibleChanged();
    void shownTextChanged();
    void runningChanged();

private:
    void startTitleReveal(const QString& oldTitle, const QString& newTitle);
    void setDisplayed(std::optional<QString> displayed);

    QString title_;
    QString changeTitle_;
    QDateTime changeCreatedAt_;
    bool hasChange_ = false;
    bool reduceMotion_ = false;
    bool scrollVisible_ = false;
    bool windowVisible_ = false;
    std::optional<QString> displayed_;
    QStringList frames_;
    qsizetype next_ = 0;
    bool quiet_ = false;  // a title change reports the shown text once
    QTimer timer_;
    const core::Clock* clock_ = &core::Clock::system();
};

}  // namespace velto::ui::meeting
