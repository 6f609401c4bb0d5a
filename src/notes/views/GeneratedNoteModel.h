#pragma once
// What the generated note view of one meeting shows and does. The host (the meeting page) hands
// it the note, the meeting, its flags and its reload; the model lays the note out (NoteLayout)
// into what QML draws, and turns each press of the views into the note review, folder store or
// host call with the records it holds, running the host's reload once that call has returned,
// whatever its outcome. It keeps no state of the note's own: a reload hands it the new note.
//
// Items reach QML as maps: {id, kind (raw), text, isAction, isDone, ownerName, ownerLabel, hasOwner,
// hasDue, due ("yyyy-MM-dd"), dueText}. Blocks as {kind, title, items}; kinds "tags", "templateBar",
// "summary", "personalNotes", "addedNotes", "section", "actionItems", "addForm", "followUp",
// "review". Note review and the folder store come from the notes environment.
#include "notes/review/NoteLayout.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::notes::views {

class GeneratedNoteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the note's host")
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(bool hasFollowUp READ hasFollowUp NOTIFY changed)
    Q_PROPERTY(QString followUp READ followUp NOTIFY changed)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)
    Q_PROPERTY(QVariantList itemBlocks READ itemBlocks NOTIFY changed)
    Q_PROPERTY(bool showsTags READ showsTags NOTIFY changed)
    Q_PROPERTY(bool showsTemplateBar READ showsTemplateBar NOTIFY changed)
    Q_PROPERTY(bool showsPersonalNotes READ showsPersonalNotes NOTIFY changed)
    Q_PROPERTY(bool showsAddForm READ showsAddForm NOTIFY changed)
    Q_PROPERTY(bool showsReview READ showsReview NOTIFY changed)
    Q_PROPERTY(QString actionSection READ actionSectionText NOTIFY changed)
    Q_PROPERTY(bool isReviewed READ isReviewed NOTIFY changed)
    Q_PROPERTY(QString reviewedText READ reviewedText NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool canRewrite READ canRewrite NOTIFY changed)
    Q_PROPERTY(bool isDraft READ isDraft NOTIFY changed)
    Q_PROPERTY(bool isVoiceNote READ isVoiceNote NOTIFY changed)
    // The note's template {id, name, icon, color, slug, deleted}; null without one.
    Q_PROPERTY(QVariant noteTemplate READ noteTemplate NOTIFY changed)
    // The item the page was opened on ("" for none).
    Q_PROPERTY(QString landedOn READ landedOn NOTIFY changed)
    // How many reloads the views' presses have run (tests follow it).
    Q_PROPERTY(int reloads READ reloads NOTIFY reloaded)

public:
    struct Flags {
        bool isDraft = false;
        bool canEdit = false;
        bool canRewrite = false;
        bool hasPersonalNotes = false;
        friend bool operator==(const Flags&, const Flags&) = default;
    };
    using Reload = std::function<QCoro::Task<>()>;

    explicit GeneratedNoteModel(QObject* parent = nullptr);

    void setNote(std::optional<store::model::MeetingNote> note);
    void setMeeting(std::optional<store::model::StoredMeeting> meeting);
    void setFlags(Flags flags);
    void setLandedOn(std::optional<QString> itemId);
    void setReload(Reload reload) { reload_ = std::move(reload); }

    [[nodiscard]] const std::optional<store::model::MeetingNote>& note() const { return note_; }
    [[nodiscard]] review::NoteLayout layout() const;
    [[nodiscard]] bool hasNote() const { return note_.has_value(); }
    [[nodiscard]] QString overview() const { return note_ ? note_->overview : QString(); }
    [[nodiscard]] bool hasFollowUp() const { return note_ && note_->followUpMessage.has_value(); }
    [[nodiscard]] QString followUp() const { return note_ ? note_->followUpMessage.value_or(QString()) : QString(); }
    [[nodiscard]] QVariantList blocks() const;
    [[nodiscard]] QVariantList itemBlocks() const;
    [[nodiscard]] bool showsTags() const { return layout_.has(review::NoteBlock::Kind::tags); }
    [[nodiscard]] bool showsTemplateBar() const { return layout_.has(review::NoteBlock::Kind::templateBar); }
    [[nodiscard]] bool showsPersonalNotes() const { return layout_.has(review::NoteBlock::Kind::personalNotes); }
    [[nodiscard]] bool showsAddForm() const { return layout_.has(review::NoteBlock::Kind::addForm); }
    [[nodiscard]] bool showsReview() const { return layout_.has(review::NoteBlock::Kind::review); }
    [[nodiscard]] QString actionSectionText() const { return layout_.actionSection.value_or(QString()); }
    [[nodiscard]] bool isReviewed() const { return note_ && note_->reviewedAt.has_value(); }
    [[nodiscard]] QString reviewedText() const;
    [[nodiscard]] bool canEdit() const { return flags_.canEdit; }
    [[nodiscard]] bool canRewrite() const { return flags_.canRewrite; }
    [[nodiscard]] bool isDraft() const { return flags_.isDraft; }
    [[nodiscard]] bool isVoiceNote() const { return meeting_ && meeting_->kind == store::model::MeetingKind::voiceNote; }
    [[nodiscard]] QVariant noteTemplate() const;
    [[nodiscard]] QString landedOn() const { return landedOn_.value_or(QString()); }
    [[nodiscard]] int reloads() const { return reloads_; }

    // An item as the views read it.
    static QVariantMap itemMap(const store::model::MeetingNote::Item& item);
    // An abbreviated date without time, in the current locale and zone.
    static QString dateText(const QDateTime& at);
    // An abbreviated date with a shortened time.
    static QString dateTimeText(const QDateTime& at);

    // ---- What the views' presses do; each runs the host's reload after its call.
    Q_INVOKABLE void saveOverview(const QString& text) { runSaveOverview(text); }
    Q_INVOKABLE void markReviewed() { runMarkReviewed(); }
    Q_INVOKABLE void rewordItem(const QString& itemId, const QString& text) { runRewordItem(itemId, text); }
    Q_INVOKABLE void deleteItem(const QString& itemId) { runDeleteItem(itemId); }
    Q_INVOKABLE void toggleDone(const QString& itemId) { runToggleDone(itemId); }
    // The owner text as typed; the due day ("yyyy-MM-dd", stored as its local noon) when `hasDue`.
    Q_INVOKABLE void setOwnerAndDue(const QString& itemId, const QString& owner, bool hasDue, const QString& dueDay) {
        runSetOwnerAndDue(itemId, owner, hasDue, QDate::fromString(dueDay, Qt::ISODate));
    }
    // `kind` "key_point" or "action_item"; the text as typed; `section` "" for none. When the item
    // could not be stored locally, addFailed hands back what was typed.
    Q_INVOKABLE void addItem(const QString& kind, const QString& text, const QString& section) {
        runAddItem(kind, text, section);
    }
    // The owner editor's day ("yyyy-MM-dd") when the item has none: seven days on in the current
    // calendar, else today.
    Q_INVOKABLE QString defaultDue() const;

    QCoro::Task<> runSaveOverview(QString text);
    QCoro::Task<> runMarkReviewed();
    QCoro::Task<> runRewordItem(QString itemId, QString text);
    QCoro::Task<> runDeleteItem(QString itemId);
    QCoro::Task<> runToggleDone(QString itemId);
    QCoro::Task<> runSetOwnerAndDue(QString itemId, QString owner, bool hasDue, QDate due);
    QCoro::Task<> runAddItem(QString kind, QString text, QString section);

signals:
    void changed();
    void reloaded();
    void addFailed(const QString& kind, const QString& text);

private:
    void relayOut();
    [[nodiscard]] std::optional<store::model::MeetingNote::Item> item(const QString& id) const;
    QCoro::Task<> reload();

    std::optional<store::model::MeetingNote> note_;
    std::optional<store::model::StoredMeeting> meeting_;
    Flags flags_;
    std::optional<QString> landedOn_;
    review::NoteLayout layout_;
    Reload reload_;
    int reloads_ = 0;
};

}  // namespace velto::notes::views
