#include "ui/shell/AppRouter.h"

#include "core/Strings.h"

#include <QHash>

namespace velto::ui::shell {

QString AppSections::rawValue(AppSection section) {
    switch (section) {
    case AppSection::home: return QStringLiteral("Home");
    case AppSection::chat: return QStringLiteral("Chat");
    case AppSection::folders: return QStringLiteral("Folders");
    case AppSection::settings: return QStringLiteral("Settings");
    }
    return {};
}

std::optional<AppSection> AppSections::fromRawValue(const QString& raw) {
    for (AppSection s : all)
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

const char* AppSections::titleKey(AppSection section) {
    switch (section) {
    case AppSection::home: return "mac.sidebar.section.home";
    case AppSection::chat: return "mac.chat.title";
    case AppSection::folders: return "mac.sidebar.section.folders";
    case AppSection::settings: return "mac.sidebar.section.settings";
    }
    return "";
}

QString AppSections::title(AppSection section) { return core::strings::text(titleKey(section)); }

QString AppRoute::kindName() const {
    switch (kind) {
    case Kind::folder: return QStringLiteral("folder");
    case Kind::liveMeeting: return QStringLiteral("liveMeeting");
    case Kind::meeting: return QStringLiteral("meeting");
    case Kind::workspaceMeeting: return QStringLiteral("workspaceMeeting");
    }
    return {};
}

namespace {
QString optionalPart(const std::optional<QString>& v) {
    return v ? QStringLiteral("+") + QString::number(v->size()) + QLatin1Char(':') + *v : QStringLiteral("-");
}
}  // namespace

QString AppRoute::key() const {
    return kindName() + QLatin1Char('|') + QString::number(id.size()) + QLatin1Char(':') + id + QLatin1Char('|') +
           (meetingId.isNull() ? QString() : meetingId.toString(QUuid::WithoutBraces)) + QLatin1Char('|') +
           optionalPart(focusKind) + QLatin1Char('|') + optionalPart(focusRef) + QLatin1Char('|') +
           (focusAtMs ? QString::number(*focusAtMs) : QStringLiteral("-"));
}

QVariantMap AppRoute::toVariant() const {
    QVariantMap map{{QStringLiteral("kind"), kindName()}, {QStringLiteral("key"), key()}};
    if (kind == Kind::folder || kind == Kind::workspaceMeeting) map.insert(QStringLiteral("id"), id);
    if (kind == Kind::meeting) map.insert(QStringLiteral("meetingId"), meetingId.toString(QUuid::WithoutBraces));
    if (focusKind) map.insert(QStringLiteral("focusKind"), *focusKind);
    if (focusRef) map.insert(QStringLiteral("focusRef"), *focusRef);
    if (focusAtMs) map.insert(QStringLiteral("focusAtMs"), double(*focusAtMs));
    return map;
}

size_t qHash(const AppRoute& route, size_t seed) { return ::qHash(route.key(), seed); }

void AppRouter::write(QList<AppRoute> path) {
    if (path == path_) return;
    path_ = std::move(path);
    lastChangeAnimated_ = animating();
    emit pathChanged();
}

void AppRouter::setPath(QList<AppRoute> path) { write(std::move(path)); }

QVariantList AppRouter::pathVariant() const {
    QVariantList list;
    for (const AppRoute& r : path_) list.push_back(r.toVariant());
    return list;
}

void AppRouter::setReduceMotion(bool value) {
    if (value == reduceMotion_) return;
    reduceMotion_ = value;
    emit reduceMotionChanged();
}

void AppRouter::openMeeting(const QUuid& id, const QString& kind, std::optional<QString> reference,
                            std::optional<qint64> atMs) {
    auto next = path_;
    if (reference) next.push_back(AppRoute::meeting(id, kind, std::move(reference), atMs));
    else next.push_back(AppRoute::meeting(id));
    write(std::move(next));
}

void AppRouter::openMeeting(const QUuid& id, const QString& kind, const QString& reference) {
    openMeeting(id, kind, reference.isEmpty() ? std::nullopt : std::optional<QString>(reference));
}

void AppRouter::openFolder(const QString& id) {
    auto next = path_;
    next.push_back(AppRoute::folder(id));
    write(std::move(next));
}

void AppRouter::openWorkspaceMeeting(const QString& id) { openWorkspaceMeeting(id, QString(), std::nullopt); }

void AppRouter::openWorkspaceMeeting(const QString& id, const QString& kind, std::optional<QString> reference) {
    auto next = path_;
    next.push_back(AppRoute::workspaceMeeting(id, reference ? std::optional<QString>(kind) : std::nullopt, std::move(reference)));
    write(std::move(next));
}

void AppRouter::showLiveMeeting() {
    if (!path_.isEmpty() && path_.last().kind == AppRoute::Kind::liveMeeting) return;
    withAnimation([&] {
        auto next = path_;
        next.push_back(AppRoute::liveMeeting());
        write(std::move(next));
    });
}

void AppRouter::replaceLiveMeeting(const QUuid& id) {
    auto next = path_;
    for (qsizetype i = 0; i < next.size(); ++i)
        if (next[i].kind == AppRoute::Kind::liveMeeting) {
            next.resize(i);
            break;
        }
    const AppRoute target = AppRoute::meeting(id);
    if (next.isEmpty() || next.last() != target) next.push_back(target);
    write(std::move(next));
}

void AppRouter::goBack() {
    if (path_.isEmpty()) return;
    withAnimation([&] {
        auto next = path_;
        next.removeLast();
        write(std::move(next));
    });
}

void AppRouter::truncate(int depth) {
    if (depth < 0 || depth >= path_.size()) return;
    write(path_.mid(0, depth));
}

}  // namespace velto::ui::shell
