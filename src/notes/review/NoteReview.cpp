#include "notes/review/NoteReview.h"

#include "api/APIError.h"
#include "api/NoteClient.h"
#include "core/Ids.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNoteReview, "velto.notes.review")

namespace velto::notes::review {

using store::model::MeetingNote;
using store::model::StoredMeeting;

namespace {

// The database's own description of a failed local write.
QString localDescription(const std::exception& error) {
    if (const auto* library = dynamic_cast<const store::LibraryError*>(&error)) return library->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString notSynced(const char* key, const std::exception& error) {
    return core::strings::format(key, {api::describeError(error)});
}

}  // namespace

NoteReview::NoteReview(store::MeetingLibrary& library, api::VeltoClient& client, QObject* parent)
    : QObject(parent), library_(library), client_(client) {}

void NoteReview::setFailure(std::optional<QString> value) {
    if (value == failure_) return;
    failure_ = std::move(value);
    emit failureChanged();
}

void NoteReview::setSaving(std::optional<QString> value) {
    if (value == saving_) return;
    saving_ = std::move(value);
    emit savingChanged();
}

std::optional<QString> NoteReview::serviceId(const StoredMeeting& meeting) const {
    if (!meeting.remoteId || meeting.remoteId->isEmpty() || !library_.isCloudMeeting(meeting.id)) return std::nullopt;
    return meeting.remoteId;
}

bool NoteReview::sameDay(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a || !b) return !a && !b;
    return a->toLocalTime().date() == b->toLocalTime().date();
}

template <class Write>
bool NoteReview::writeLocally(Write&& write) {
    try {
        write();
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcNoteReview) << "The note edit could not be stored:" << error.what();
        setFailure(localDescription(error));
        setSaving(std::nullopt);
        return false;
    }
}

QCoro::Task<> NoteReview::saveOverview(QString text, MeetingNote note, StoredMeeting meeting) {
    const QString overview = trimmed(text);
    if (overview.isEmpty() || overview == note.overview) co_return;
    setFailure(std::nullopt);
    setSaving(QStringLiteral("overview"));
    if (!writeLocally([&] { library_.updateNoteOverview(meeting.id, overview); })) co_return;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        try {
            co_await api::areaOf<api::NoteClient>(&client_)->updateNoteOverview(*remote, overview);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.changed_not_synced", error));
        }
    }
    if (self) setSaving(std::nullopt);
}

QCoro::Task<> NoteReview::markReviewed(StoredMeeting meeting) {
    setFailure(std::nullopt);
    if (!writeLocally([&] { library_.markNoteReviewed(meeting.id, QDateTime::currentDateTimeUtc()); })) co_return;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        try {
            co_await api::areaOf<api::NoteClient>(&client_)->reviewNote(*remote);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.reviewed_not_synced", error));
        }
    }
}

QCoro::Task<> NoteReview::deleteItem(MeetingNote::Item item, StoredMeeting meeting) {
    setFailure(std::nullopt);
    setSaving(item.id);
    if (!writeLocally([&] { library_.deleteNoteItem(item.id); })) co_return;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        try {
            co_await api::areaOf<api::NoteClient>(&client_)->deleteNoteItem(*remote, item.id);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.removed_not_synced", error));
        }
    }
    if (self) setSaving(std::nullopt);
}

QCoro::Task<> NoteReview::rewordItem(MeetingNote::Item item, QString text, StoredMeeting meeting) {
    const QString reworded = trimmed(text);
    if (reworded.isEmpty() || reworded == item.text) co_return;
    setFailure(std::nullopt);
    setSaving(item.id);
    if (!writeLocally([&] { library_.updateNoteItemText(item.id, reworded); })) co_return;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        try {
            co_await api::areaOf<api::NoteClient>(&client_)->editNoteItem(*remote, item.id, reworded);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.changed_not_synced", error));
        }
    }
    if (self) setSaving(std::nullopt);
}

QCoro::Task<> NoteReview::setOwnerAndDue(MeetingNote::Item item, std::optional<QString> owner,
                                         std::optional<QDateTime> dueAt, StoredMeeting meeting) {
    std::optional<QString> newOwner;
    if (owner && !trimmed(*owner).isEmpty()) newOwner = trimmed(*owner);
    const bool ownerUnchanged = newOwner == item.ownerName;
    const bool dueUnchanged = sameDay(dueAt, item.dueAt);
    if (ownerUnchanged && dueUnchanged) co_return;
    setFailure(std::nullopt);
    setSaving(item.id);
    if (!writeLocally([&] { library_.updateNoteItemOwnerAndDue(item.id, newOwner, dueAt); })) co_return;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        // Not sent when unchanged; cleared (null) when removed; else the new value.
        std::optional<std::optional<QString>> ownerChange;
        if (!ownerUnchanged) ownerChange = newOwner;
        std::optional<std::optional<QDateTime>> dueChange;
        if (!dueUnchanged) dueChange = dueAt;
        try {
            co_await api::areaOf<api::NoteClient>(&client_)->setNoteItemOwnerAndDue(*remote, item.id, ownerChange, dueChange);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.changed_not_synced", error));
        }
    }
    if (self) setSaving(std::nullopt);
}

QCoro::Task<bool> NoteReview::addItem(MeetingNote::Kind kind, QString text, std::optional<QString> owner,
                                      std::optional<QDateTime> dueAt, std::optional<QString> section,
                                      StoredMeeting meeting) {
    const QString added = trimmed(text);
    if (added.isEmpty()) co_return false;
    std::optional<QString> itemOwner;
    std::optional<QDateTime> itemDue;
    if (kind == MeetingNote::Kind::actionItem) {
        if (owner && !trimmed(*owner).isEmpty()) itemOwner = trimmed(*owner);
        itemDue = dueAt;
    }
    setFailure(std::nullopt);
    setSaving(QStringLiteral("add"));
    MeetingNote::Item item;
    item.id = core::ids::newUpper();  // provisional until the service names it
    item.kind = kind;
    item.text = added;
    item.ownerName = itemOwner;
    item.dueAt = itemDue;
    item.section = section;
    if (!writeLocally([&] { library_.addNoteItem(meeting.id, item); })) co_return false;
    QPointer<NoteReview> self(this);
    if (const auto remote = serviceId(meeting)) {
        std::optional<MeetingNote> answered;
        try {
            answered = co_await api::areaOf<api::NoteClient>(&client_)->addNoteItem(*remote, kind, added, itemOwner, itemDue, section);
        } catch (const std::exception& error) {
            if (self) setFailure(notSynced("mac.notes.review.added_not_synced", error));
        }
        if (answered && self) {
            try {
                library_.storeNote(*answered, meeting.id, false);
            } catch (const std::exception& error) {
                qCWarning(lcNoteReview) << "The service's note could not be stored:" << error.what();
                setFailure(core::strings::format("mac.notes.review.added_not_synced", {localDescription(error)}));
            }
        }
    }
    if (self) setSaving(std::nullopt);
    co_return true;
}

}  // namespace velto::notes::review
