#include "folders/views/FromLastTimeModel.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "ui/kit/DateFormats.h"

#include <QPointer>

namespace velto::folders::views {

FromLastTimeModel::FromLastTimeModel(FolderViewServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this, &FromLastTimeModel::changed);
}

void FromLastTimeModel::setFolderId(const QString& id) {
    if (id == folderId_) return;
    folderId_ = id;
    emit folderIdChanged();
}

void FromLastTimeModel::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    emit inputsChanged();
}

void FromLastTimeModel::setProvided(bool provided) {
    if (provided == provided_) return;
    provided_ = provided;
    emit inputsChanged();
}

void FromLastTimeModel::setSummary(std::optional<FolderContinuity> summary) {
    summary_ = std::move(summary);
    emit changed();
}

int FromLastTimeModel::layout() const {
    if (!summary_) return Loading;
    return summary_->openActions.empty() && summary_->lastDecisions.empty() ? Single : Sections;
}

QString FromLastTimeModel::datedMeetingTitle(const QString& title, const QDateTime& at) {
    const QString date = ui::kit::formats::abbreviatedDate(at);
    if (title.contains(date, Qt::CaseSensitive)) return title;
    return title + QStringLiteral(" \u00B7 ") + date;
}

QString FromLastTimeModel::decidedHeader() const {
    if (!summary_ || summary_->lastDecisions.empty()) return {};
    const auto& first = summary_->lastDecisions.front();
    return core::strings::format("mac.folders.last_time.decided", {datedMeetingTitle(first.meetingTitle, first.meetingStartedAt)});
}

QStringList FromLastTimeModel::decisions() const {
    QStringList out;
    if (summary_)
        for (const auto& d : summary_->lastDecisions) out << d.text;
    return out;
}

QString FromLastTimeModel::stillOpenHeader() const {
    if (!summary_ || summary_->openActions.empty()) return {};
    return core::strings::format("mac.folders.last_time.still_open", qlonglong(summary_->openActions.size()));
}

bool FromLastTimeModel::isDone(const QString& itemId) const {
    const auto found = done_.find(itemId);
    return found != done_.end() && found->second;
}

QVariantList FromLastTimeModel::actionRows() const {
    QVariantList out;
    if (!summary_) return out;
    for (const auto& item : summary_->openActions) {
        const bool done = isDone(item.id);
        const bool refused = item.edit && !item.edit->available;
        const bool offlineRemote = item.remoteMeetingId && !online();
        QString help;
        if (offlineRemote)
            help = core::strings::text("mac.offline.read_only");
        else if (!refused)
            help = core::strings::text(done ? "mac.folders.action.mark_not_done" : "mac.folders.action.mark_done_help");
        else
            help = item.edit->message.value_or(QString());
        QVariantMap row;
        row.insert(QStringLiteral("id"), item.id);
        row.insert(QStringLiteral("text"), item.text);
        row.insert(QStringLiteral("done"), done);
        row.insert(QStringLiteral("enabled"), !refused && !offlineRemote);
        row.insert(QStringLiteral("help"), help);
        row.insert(QStringLiteral("accessibleName"),
                   core::strings::text(done ? "mac.folders.action.mark_not_done" : "mac.folders.action.mark_done"));
        row.insert(QStringLiteral("meetingLine"), datedMeetingTitle(item.meetingTitle, item.meetingStartedAt));
        row.insert(QStringLiteral("due"), item.dueAt ? core::strings::format("mac.folders.action.due", {ui::kit::formats::abbreviatedDate(*item.dueAt)})
                                                     : QString());
        row.insert(QStringLiteral("message"), refused ? item.edit->message.value_or(QString()) : QString());
        out << row;
    }
    return out;
}

QString FromLastTimeModel::message() const {
    if (layout() != Single) return {};
    return core::strings::text(summary_->meetings.empty() ? "mac.folders.last_time.first_meeting" : "mac.folders.last_time.nothing_open");
}

void FromLastTimeModel::appear() {
    if (provided_) return;
    reload();
}

QCoro::Task<void> FromLastTimeModel::reload() {
    if (!services_.store || folderId_.isEmpty()) co_return;
    const QPointer<FromLastTimeModel> self(this);
    auto reading = services_.store->continuity(folderId_, excluding_, true);
    FolderContinuity fresh = co_await reading;
    if (!self) co_return;
    summary_ = std::move(fresh);
    emit changed();
    if (provided_) emit summaryReloaded();
}

const FolderContinuity::Item* FromLastTimeModel::action(const QString& itemId) const {
    if (!summary_) return nullptr;
    for (const auto& item : summary_->openActions)
        if (item.id == itemId) return &item;
    return nullptr;
}

void FromLastTimeModel::toggle(const QString& itemId) { mark(itemId); }

QCoro::Task<void> FromLastTimeModel::mark(QString itemId) {
    const FolderContinuity::Item* found = action(itemId);
    if (!found || !services_.store) co_return;
    const FolderContinuity::Item item = *found;
    const bool done = !isDone(itemId);
    done_[itemId] = done;
    problem_.clear();
    emit changed();
    const QPointer<FromLastTimeModel> self(this);
    const QPointer<FolderStore> store(services_.store);
    auto marking = store->setActionDone(item.id, done, item.localMeetingId, item.remoteMeetingId);
    const bool marked = co_await marking;
    if (!self || !store) co_return;
    if (!marked) {
        // The store refused: the row shows what is saved and the reason stays under the list.
        done_[itemId] = !done;
        problem_ = store->problemText();
        emit changed();
    }
    co_await reload();
}

}  // namespace velto::folders::views
