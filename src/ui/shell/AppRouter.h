#pragma once
// The main window's two levels of navigation: the section chosen in the sidebar (AppSection) and
// the stack of pages pushed above that section's root page (AppRoute), held by AppRouter. One
// router per main-window shell; main thread only.
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

namespace velto::ui::shell {

// Home, Chat, Folders or Settings; raw values "Home", "Chat", "Folders", "Settings".
enum class AppSection { home, chat, folders, settings };

struct AppSections {
    static constexpr AppSection all[] = {AppSection::home, AppSection::chat, AppSection::folders, AppSection::settings};
    static QString rawValue(AppSection section);
    // Exact, case-sensitive: "home" gives none.
    static std::optional<AppSection> fromRawValue(const QString& raw);
    static const char* titleKey(AppSection section);
    static QString title(AppSection section);
};

// A page pushed above a section's root page.
struct AppRoute {
    enum class Kind { folder, liveMeeting, meeting, workspaceMeeting };
    Kind kind = Kind::liveMeeting;
    QString id;                          // folder: folder id; workspaceMeeting: service id
    QUuid meetingId;                     // meeting: the stored meeting's local id
    std::optional<QString> focusKind;    // meeting: "title", "transcript" or "note"
    std::optional<QString> focusRef;     // meeting: the line or note item
    // meeting: where the cited line starts (ms from the meeting's start), for a reference that
    // names the service's copy of the line rather than the stored one.
    std::optional<qint64> focusAtMs;

    static AppRoute folder(QString id) { return {Kind::folder, std::move(id), {}, {}, {}, {}}; }
    static AppRoute liveMeeting() { return {}; }
    static AppRoute meeting(QUuid id, std::optional<QString> kind = {}, std::optional<QString> ref = {},
                            std::optional<qint64> atMs = {}) {
        if (!ref) atMs.reset();
        return {Kind::meeting, {}, id, std::move(kind), std::move(ref), atMs};
    }
    // A workspace meeting opened at a cited place: its kind ("transcript" or "note") and the
    // service's identifier of the line or note item; both or neither.
    static AppRoute workspaceMeeting(QString id, std::optional<QString> kind = {}, std::optional<QString> ref = {}) {
        if (!ref) kind.reset();
        return {Kind::workspaceMeeting, std::move(id), {}, std::move(kind), std::move(ref), {}};
    }

    bool operator==(const AppRoute&) const = default;
    // "folder", "liveMeeting", "meeting", "workspaceMeeting".
    [[nodiscard]] QString kindName() const;
    // A text equal for equal routes and different for different ones.
    [[nodiscard]] QString key() const;
    // What QML reads: kind, id, meetingId, focusKind, focusRef, focusAtMs (absent as undefined), key.
    [[nodiscard]] QVariantMap toVariant() const;
};
size_t qHash(const AppRoute& route, size_t seed = 0);

class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell owns its router")
    Q_PROPERTY(QVariantList path READ pathVariant NOTIFY pathChanged)
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Whether the latest change of the path happened inside the router's animation; the views
    // animate it for animationDuration ms.
    Q_PROPERTY(bool lastChangeAnimated READ lastChangeAnimated NOTIFY pathChanged)
    Q_PROPERTY(int animationDuration READ animationDuration NOTIFY reduceMotionChanged)

public:
    // The navigation animation: ease-in-out over 220 ms, none under reduce motion.
    static constexpr int navigationMilliseconds = 220;

    explicit AppRouter(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] const QList<AppRoute>& path() const { return path_; }
    void setPath(QList<AppRoute> path);
    [[nodiscard]] QVariantList pathVariant() const;
    [[nodiscard]] int depth() const { return int(path_.size()); }
    [[nodiscard]] bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    [[nodiscard]] bool lastChangeAnimated() const { return lastChangeAnimated_; }
    [[nodiscard]] int animationDuration() const { return reduceMotion_ ? 0 : navigationMilliseconds; }
    // Whether a change made now would animate (inside withAnimation and motion allowed).
    [[nodiscard]] bool animating() const { return inAnimation_ > 0 && !reduceMotion_; }

    // Runs the changes inside the router's animation transaction.
    template <typename F>
    void withAnimation(F&& changes) {
        ++inAnimation_;
        changes();
        --inAnimation_;
    }

    Q_INVOKABLE void openMeeting(const QUuid& id, const QString& kind, const QString& reference);
    void openMeeting(const QUuid& id, const QString& kind, std::optional<QString> reference,
                     std::optional<qint64> atMs = std::nullopt);
    Q_INVOKABLE void openFolder(const QString& id);
    Q_INVOKABLE void openWorkspaceMeeting(const QString& id);
    // At a cited place: the kind is ignored without a reference, as openMeeting's is.
    void openWorkspaceMeeting(const QString& id, const QString& kind, std::optional<QString> reference);
    Q_INVOKABLE void showLiveMeeting();
    Q_INVOKABLE void replaceLiveMeeting(const QUuid& id);
    Q_INVOKABLE void goBack();
    // The navigation container's own change: keeps the first `depth` routes.
    Q_INVOKABLE void truncate(int depth);

signals:
    void pathChanged();
    void reduceMotionChanged();

private:
    void write(QList<AppRoute> path);

    QList<AppRoute> path_;
    bool reduceMotion_ = false;
    bool lastChangeAnimated_ = false;
    int inAnimation_ = 0;
};

}  // namespace velto::ui::shell
