// MeetingLibrary: full-text search, tags, stored notes and the legacy import.
#include "core/Ids.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "store/StoreLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <nlohmann/json.hpp>
#include <utility>

namespace velto::store {

using store::model::JsonDateForm;
using store::model::MeetingNote;
using store::model::MeetingSpeaker;
using store::model::NoteTemplateSummary;
using store::model::TranscriptDecodeError;
using store::model::TranscriptSegment;
using store::model::dateFromJson;
using store::model::meetingSpeakerFromJson;
using store::model::normalizedMeetingTitle;
using store::model::noteKindFromText;
using store::model::segmentFromJson;

namespace {
// The owner condition for statements that name a meeting by id or an item by id.
constexpr const char* kOwnedMeeting = "meeting_id IN (SELECT id FROM meetings WHERE owner_user_id = ?)";

// The words between runs of Unicode white space (line breaks, no-break and ideographic spaces,
// line and paragraph separators included). All of it lies in the Basic Multilingual Plane.
std::vector<QString> splitWhitespace(const QString& text) {
    std::vector<QString> words;
    QString current;
    for (QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty()) words.push_back(std::exchange(current, QString()));
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) words.push_back(current);
    return words;
}

QString joinWords(const std::vector<QString>& words) {
    QString out;
    for (size_t i = 0; i < words.size(); ++i) out += (i ? QStringLiteral(" ") : QString()) + words[i];
    return out;
}
}  // namespace

// Search

namespace {
// What the search index's tokenizer (unicode61, with Unicode 6.1 tables) keeps in a word: letters,
// numbers, private-use characters and noncharacters, and every character its tables do not know
// (newer or unassigned). Anything else separates words there, and so do U+FFFE and U+FFFF, which
// SQLite reads as the replacement character.
bool isIndexedCharacter(char32_t c) {
    if (c == 0xFFFE || c == 0xFFFF) return false;
    const auto version = QChar::unicodeVersion(c);
    if (version == QChar::Unicode_Unassigned || version > QChar::Unicode_6_1) return true;
    const auto category = QChar::category(c);
    return QChar::isLetterOrNumber(c) || category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned;
}
}  // namespace

std::optional<QString> SearchQuery::matchExpression(const QString& text) {
    // A word is a run of indexed characters and marks, kept only when it holds an indexed
    // character: a phrase of marks alone holds no token and would match nothing, emptying the
    // whole search.
    std::vector<QString> words;
    QString current;
    bool indexed = false;
    const auto endWord = [&] {
        if (indexed) words.push_back(current);
        current.clear();
        indexed = false;
    };
    for (char32_t c : text.toUcs4()) {
        if (isIndexedCharacter(c)) {
            indexed = true;
            current += QString::fromUcs4(&c, 1);
        } else if (QChar::isMark(c)) {
            current += QString::fromUcs4(&c, 1);
        } else {
            endWord();
        }
    }
    endWord();
    if (words.empty()) return std::nullopt;
    QString expression;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) expression += QStringLiteral(" AND ");
        expression += QLatin1Char('"') + words[i] + QLatin1Char('"');
    }
    return expression + QLatin1Char('*');
}

std::vector<QString> SearchQuery::terms(const QString& text) {
    std::vector<QString> words;
    QString current;
    for (char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            words.push_back(std::exchange(current, QString()).toLower());
        }
    }
    if (!current.isEmpty()) words.push_back(current.toLower());
    return words;
}

std::vector<MeetingLibrary::SearchHit> MeetingLibrary::searchHits(const QString& text, int limit) const {
    if (!ownerId_) return {};
    const auto expression = SearchQuery::matchExpression(text);
    if (!expression) return {};
    const Scope scope = scopeClause(QStringLiteral("m.organization_id"));
    try {
        return database_->queue().read([&](Database& db) { return search(db, scope, *expression, *ownerId_, limit); });
    } catch (const std::exception& e) {
        return {};
    }
}

QCoro::Task<std::vector<MeetingLibrary::SearchHit>> MeetingLibrary::searchHitsAsync(QString text, int limit) const {
    if (!ownerId_) co_return {};
    const auto expression = SearchQuery::matchExpression(text);
    if (!expression) co_return {};
    const Scope scope = scopeClause(QStringLiteral("m.organization_id"));
    std::vector<SearchHit> hits;
    try {
        auto reading = database_->queue().readAsync(
            [scope, expression = *expression, owner = *ownerId_, limit](Database& db) {
                return search(db, scope, expression, owner, limit);
            });
        hits = co_await reading;
    } catch (const std::exception&) {
        // A failed read shows as no hits.
    }
    co_return hits;
}

std::vector<MeetingLibrary::SearchHit> MeetingLibrary::search(Database& db, const Scope& scope,
                                                              const QString& expression, const QString& ownerId,
                                                              int limit) {
    const std::string sql =
        "SELECT s.kind, s.meeting_id, s.ref_id, s.at_seconds,\n       snippet(search_index, 0, '', '', '…', 12) AS "
        "snippet,\n       m.title AS title, m.kind AS meeting_kind, m.started_at AS started_at\nFROM search_index "
        "s\nJOIN meetings m ON m.id = s.meeting_id\nWHERE search_index MATCH ? AND m.owner_user_id = ? AND " +
        scope.condition.toStdString() + "\nORDER BY bm25(search_index), m.started_at DESC\nLIMIT ?";
    Arguments args{Argument(expression), Argument(ownerId)};
    args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
    args.emplace_back(limit);
    Statement& s = db.cached(sql).bindArguments(args);
    std::vector<SearchHit> hits;
    while (s.step()) {
        const Row row = s.row();
        const auto kindText = row.get<std::optional<QString>>(0);
        const auto meetingId = core::ids::parse(row.get<std::optional<QString>>(1).value_or(QString()));
        if (!meetingId || !kindText) continue;
        SearchHit hit;
        if (*kindText == u"title")
            hit.kind = SearchHit::Kind::title;
        else if (*kindText == u"transcript")
            hit.kind = SearchHit::Kind::transcript;
        else if (*kindText == u"note")
            hit.kind = SearchHit::Kind::note;
        else
            continue;
        hit.meetingId = *meetingId;
        hit.refId = row.get<std::optional<QString>>(2).value_or(QString());
        hit.id = *kindText + QLatin1Char('-') + hit.refId;
        const auto title = normalizedMeetingTitle(row.get<std::optional<QString>>(5).value_or(QString()));
        const auto meetingKind = row.get<std::optional<QString>>(6);
        hit.meetingTitle = title ? *title
                           : meetingKind && *meetingKind == u"quick_thought"
                               ? core::strings::text("mac.recording.voice_note_title")
                               : core::strings::text("mac.home.timeline.row.untitled");
        hit.startedAt = row.get<QDateTime>(7);
        hit.text = row.get<std::optional<QString>>(4).value_or(QString()).trimmed();
        if (hit.kind == SearchHit::Kind::transcript) hit.at = row.get<std::optional<double>>(3).value_or(0.0);
        hits.push_back(std::move(hit));
    }
    return hits;
}

// Writes naming a meeting

void MeetingLibrary::requireOwnedMeeting(Database& db, const QUuid& meetingId, const QString& ownerId) {
    if (!db.fetchOne<int64_t>("SELECT 1 FROM meetings WHERE id = ? AND owner_user_id = ?", core::ids::upper(meetingId), ownerId))
        throw DatabaseError(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed");
}

// Tags

MeetingTagName::Invalid::Invalid() : std::runtime_error("not a usable tag name") {}
QString MeetingTagName::Invalid::localizedDescription() const { return core::strings::text("mac.meeting.tag.invalid"); }

bool MeetingTagName::isGeneric(const QString& key) {
    static const std::set<QString> generic{
        "meeting", "meetings", "discussion", "call",   "sync", "update", "updates",  "general",
        "misc",    "other",    "notes",      "agenda", "chat", "catch up", "catch-up"};
    return generic.count(key) > 0;
}

QString MeetingTagName::key(const QString& name) {
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString folded;
    for (char32_t c : decomposed.toUcs4())
        if (QChar::category(c) != QChar::Mark_NonSpacing && QChar::category(c) != QChar::Mark_Enclosing)
            folded += QString::fromUcs4(&c, 1);
    return joinWords(splitWhitespace(folded.toCaseFolded()));
}

std::optional<QString> MeetingTagName::normalized(const QString& input) {
    QString text = joinWords(splitWhitespace(input));
    while (text.startsWith(QLatin1Char('#'))) text.remove(0, 1);
    auto trim = [&text](auto isTrimmed) {
        while (!text.isEmpty() && isTrimmed(text.front())) text.remove(0, 1);
        while (!text.isEmpty() && isTrimmed(text.back())) text.chop(1);
    };
    static const QString quotes = QStringLiteral("\"'`\u201C\u201D\u2018\u2019");
    trim([](QChar c) { return c.isSpace() || quotes.contains(c); });
    static const QString marks = QStringLiteral(".,;:!?");
    trim([](QChar c) { return c.isSpace() || marks.contains(c); });
    if (text.isEmpty()) return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    int firstEnd = -1;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (firstEnd < 0) firstEnd = int(graphemes.position());
    }
    if (count > 40) return std::nullopt;
    if (isGeneric(key(text))) return std::nullopt;
    const bool hasUpper = text != text.toLower();
    const bool hasCased = text == text.toLower() && text != text.toUpper();
    if (!hasUpper && hasCased) text = text.left(firstEnd).toUpper() + text.mid(firstEnd);
    return text;
}

std::vector<MeetingTag> MeetingLibrary::tags(const QUuid& meetingId) const {
    if (!ownerId_) return {};
    try {
        return database_->queue().read([&](Database& db) {
            struct Row {
                QString name, source;
                static Row decode(const store::Row& r) { return {r.get<QString>(0), r.get<QString>(1)}; }
            };
            std::vector<MeetingTag> out;
            for (const auto& r : db.fetchAll<Row>(std::string("SELECT name, source FROM meeting_tags WHERE meeting_id = ? "
                                                              "AND removed_at IS NULL AND ") +
                                                      kOwnedMeeting + " ORDER BY created_at, name",
                                                  core::ids::upper(meetingId), *ownerId_))
                out.push_back(MeetingTag{r.name, r.name,
                                         r.source == u"generated" ? MeetingTag::Source::generated
                                                                  : MeetingTag::Source::person});
            return out;
        });
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<QString> MeetingLibrary::popularTagNames() const {
    if (!ownerId_) return {};
    const Scope scope = scopeClause(QStringLiteral("m.organization_id"));
    Arguments args{Argument(*ownerId_)};
    args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
    try {
        return database_->queue().read([&](Database& db) {
            return db.fetchAllArguments<QString>(
                "SELECT MIN(t.name) FROM meeting_tags t JOIN meetings m ON m.id = t.meeting_id WHERE t.removed_at IS "
                "NULL AND m.owner_user_id = ? AND " + scope.condition.toStdString() +
                    " GROUP BY t.key ORDER BY COUNT(*) DESC, MIN(t.name)",
                args);
        });
    } catch (const std::exception&) {
        return {};
    }
}

std::set<QUuid> MeetingLibrary::meetingIdsWithTag(const QString& key) const {
    if (!ownerId_) return {};
    const Scope scope = scopeClause(QStringLiteral("m.organization_id"));
    Arguments args{Argument(key), Argument(*ownerId_)};
    args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
    try {
        std::set<QUuid> out;
        for (const auto& text : database_->queue().read([&](Database& db) {
                 return db.fetchAllArguments<QString>(
                     "SELECT t.meeting_id FROM meeting_tags t JOIN meetings m ON m.id = t.meeting_id WHERE t.key = ? AND "
                     "t.removed_at IS NULL AND m.owner_user_id = ? AND " + scope.condition.toStdString(),
                     args);
             }))
            if (auto id = core::ids::parse(text)) out.insert(*id);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

void MeetingLibrary::replaceGeneratedTags(const std::vector<QString>& names, const QUuid& meetingId) {
    std::vector<QString> kept;
    std::set<QString> seen;
    for (const auto& n : names) {
        auto name = MeetingTagName::normalized(n);
        if (!name || !seen.insert(MeetingTagName::key(*name)).second) continue;
        kept.push_back(*name);
    }
    if (kept.empty()) return;
    if (kept.size() > 6) kept.resize(6);
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        const QString id = core::ids::upper(meetingId);
        requireOwnedMeeting(db, meetingId, owner);
        std::string placeholders;
        Arguments args{Argument(id)};
        for (size_t i = 0; i < kept.size(); ++i) {
            placeholders += i ? ",?" : "?";
            args.emplace_back(MeetingTagName::key(kept[i]));
        }
        db.executeArguments("DELETE FROM meeting_tags WHERE meeting_id = ? AND source = 'generated' AND removed_at IS "
                            "NULL AND key NOT IN (" + placeholders + ")",
                            args);
        for (const auto& name : kept)
            db.execute("INSERT OR IGNORE INTO meeting_tags (meeting_id, name, key, source, created_at) VALUES (?, ?, ?, "
                       "'generated', ?)",
                       id, name, MeetingTagName::key(name), now());
    });
}

void MeetingLibrary::addPersonTag(const QString& typed, const QUuid& meetingId) {
    const auto name = MeetingTagName::normalized(typed);
    if (!name) throw MeetingTagName::Invalid();
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        const QString id = core::ids::upper(meetingId);
        requireOwnedMeeting(db, meetingId, owner);
        db.execute("INSERT INTO meeting_tags (meeting_id, name, key, source, created_at) VALUES (?, ?, ?, 'person', "
                   "?)\nON CONFLICT(meeting_id, key) DO UPDATE SET removed_at = NULL, source = 'person'",
                   id, *name, MeetingTagName::key(*name), now());
    });
}

void MeetingLibrary::removeTag(const QString& name, const QUuid& meetingId) {
    const QString key = MeetingTagName::key(name);
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        const QString id = core::ids::upper(meetingId);
        if (!db.fetchOne<int64_t>("SELECT 1 FROM meetings WHERE id = ? AND owner_user_id = ?", id, owner)) return;
        db.execute("UPDATE meeting_tags SET removed_at = ? WHERE meeting_id = ? AND key = ? AND source = 'generated'",
                   now(), id, key);
        db.execute("DELETE FROM meeting_tags WHERE meeting_id = ? AND key = ? AND source = 'person'", id, key);
    });
}

// Stored notes

void MeetingLibrary::storeNote(const MeetingNote& note, const QUuid& meetingId, bool modelIsLocal) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        const QString id = core::ids::upper(meetingId);
        requireOwnedMeeting(db, meetingId, owner);
        db.execute("DELETE FROM notes WHERE meeting_id = ?", id);
        NoteRecord r{id, note.overview, note.followUpMessage, note.modelId, modelIsLocal, note.generatedAt,
                     note.reviewedAt, note.editedAt, {}, {}, {}, {}, {}};
        if (const auto& t = note.templateSummary) {
            r.templateId = t->id;
            r.templateName = t->name;
            r.templateIcon = t->icon;
            r.templateColor = t->color;
            r.templateSlug = t->slug;
        }
        records::insert(db, r);
        for (size_t i = 0; i < note.items.size(); ++i) {
            const auto& item = note.items[i];
            records::insert(db, NoteItemRecord{item.id, id, rawText(item.kind), item.text, item.ownerName, item.dueAt,
                                               int64_t(i), item.completedAt, item.section});
            for (const auto& segment : item.evidenceIds) records::insert(db, NoteEvidenceRecord{item.id, segment});
        }
    });
}

std::optional<MeetingNote> MeetingLibrary::note(const QUuid& meetingId) const {
    if (!ownerId_) return std::nullopt;
    return database_->queue().read([&](Database& db) -> std::optional<MeetingNote> {
        const QString id = core::ids::upper(meetingId);
        auto r = db.fetchOne<NoteRecord>(records::selectSQL<NoteRecord>() + " WHERE meeting_id = ? AND " + kOwnedMeeting, id,
                                         *ownerId_);
        if (!r) return std::nullopt;
        MeetingNote n;
        n.overview = r->overview;
        n.followUpMessage = r->followUpMessage;
        n.modelId = r->modelId;
        n.generatedAt = r->generatedAt;
        n.reviewedAt = r->reviewedAt;
        n.editedAt = r->editedAt;
        if (r->templateId)
            n.templateSummary = NoteTemplateSummary{*r->templateId, r->templateName.value_or(QString()),
                                                    r->templateIcon.value_or(QStringLiteral("\U0001F4DD")),
                                                    r->templateColor.value_or(QStringLiteral("gray")), r->templateSlug,
                                                    false};
        for (const auto& item : db.fetchAll<NoteItemRecord>(records::selectSQL<NoteItemRecord>() +
                                                                " WHERE meeting_id = ? ORDER BY position",
                                                            id)) {
            MeetingNote::Item i;
            i.id = item.id;
            i.kind = noteKindFromText(item.kind).value_or(MeetingNote::Kind::moment);
            i.text = item.text;
            i.ownerName = item.ownerName;
            i.dueAt = item.dueAt;
            i.completedAt = item.completedAt;
            i.section = item.section;
            i.evidenceIds = db.fetchAll<QString>("SELECT segment_id FROM note_item_evidence WHERE item_id = ?", item.id);
            n.items.push_back(std::move(i));
        }
        return n;
    });
}

std::optional<QString> MeetingLibrary::previousTemplateInSeries(const QUuid& meetingId) const {
    if (!ownerId_) return std::nullopt;
    const Scope scope = scopeClause(QStringLiteral("m.organization_id"));
    return database_->queue().read([&](Database& db) -> std::optional<QString> {
        auto meeting = db.fetchOne<MeetingRecord>(records::selectSQL<MeetingRecord>() + " WHERE id = ? AND owner_user_id = ?",
                                                  core::ids::upper(meetingId), *ownerId_);
        if (!meeting || !meeting->seriesUid) return std::nullopt;
        Arguments args{Argument(*meeting->seriesUid), Argument(meeting->startedAt), Argument(meeting->id),
                       Argument(*ownerId_)};
        args.insert(args.end(), scope.arguments.begin(), scope.arguments.end());
        return db.fetchOneArguments<QString>(
            "SELECT n.template_id FROM meetings m JOIN notes n ON n.meeting_id = m.id\nWHERE m.series_uid = ? AND "
            "m.started_at < ? AND m.id != ? AND n.template_id IS NOT NULL\n  AND m.owner_user_id = ? AND " +
                scope.condition.toStdString() + "\nORDER BY m.started_at DESC LIMIT 1",
            args);
    });
}

void MeetingLibrary::markNoteReviewed(const QUuid& meetingId, const QDateTime& at) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        db.execute(std::string("UPDATE notes SET reviewed_at = ? WHERE meeting_id = ? AND reviewed_at IS NULL AND ") +
                       kOwnedMeeting,
                   at, core::ids::upper(meetingId), owner);
    });
}

void MeetingLibrary::updateNoteOverview(const QUuid& meetingId, const QString& overview) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        db.execute(std::string("UPDATE notes SET overview = ?, edited_at = ? WHERE meeting_id = ? AND ") + kOwnedMeeting,
                   overview, now(), core::ids::upper(meetingId), owner);
    });
}

namespace {
void touchNoteEdited(Database& db, const QString& itemId, const QDateTime& now) {
    db.execute("UPDATE notes SET edited_at = ? WHERE meeting_id = (SELECT meeting_id FROM note_items WHERE id = ?)", now,
               itemId);
}
// The owner's item condition for statements on note_items.
const std::string kOwnedItem = std::string(" AND ") + kOwnedMeeting;
}  // namespace

void MeetingLibrary::updateNoteItemText(const QString& itemId, const QString& text) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        db.execute("UPDATE note_items SET text = ? WHERE id = ?" + kOwnedItem, text, itemId, owner);
        if (db.changes() > 0) touchNoteEdited(db, itemId, now());
    });
}

void MeetingLibrary::updateNoteItemOwnerAndDue(const QString& itemId, const std::optional<QString>& ownerName,
                                               const std::optional<QDateTime>& due) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        db.execute("UPDATE note_items SET owner_name = ?, due_at = ? WHERE id = ?" + kOwnedItem, ownerName, due, itemId,
                   owner);
        if (db.changes() > 0) touchNoteEdited(db, itemId, now());
    });
}

void MeetingLibrary::addNoteItem(const QUuid& meetingId, const MeetingNote::Item& item) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        const QString id = core::ids::upper(meetingId);
        requireOwnedMeeting(db, meetingId, owner);
        const int64_t position =
            *db.fetchOne<int64_t>("SELECT COALESCE(MAX(position) + 1, 0) FROM note_items WHERE meeting_id = ?", id);
        records::insert(db, NoteItemRecord{item.id, id, rawText(item.kind), item.text, item.ownerName, item.dueAt,
                                           position, std::nullopt, item.section});
        db.execute("UPDATE notes SET edited_at = ? WHERE meeting_id = ?", now(), id);
    });
}

void MeetingLibrary::setNoteItemCompleted(const QString& itemId, const std::optional<QDateTime>& at) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        db.execute("UPDATE note_items SET completed_at = ? WHERE id = ? AND kind = ?" + kOwnedItem, at, itemId,
                   QStringLiteral("action_item"), owner);
    });
}

void MeetingLibrary::deleteNoteItem(const QString& itemId) {
    const QString owner = requireOwner();
    database_->queue().write([&](Database& db) {
        if (!db.fetchOne<int64_t>("SELECT 1 FROM note_items WHERE id = ?" + kOwnedItem, itemId, owner)) return;
        touchNoteEdited(db, itemId, now());
        db.execute("DELETE FROM note_items WHERE id = ?", itemId);
    });
}

// Legacy import

namespace {

struct LegacyMeeting {
    QUuid id;
    QString title;
    QDateTime startedAt, endedAt;
    QString transcriberId;
    std::vector<TranscriptSegment> segments;
    std::vector<MeetingSpeaker> speakers;
    QString uploadState;
    std::optional<QString> remoteId;
};

QString requiredString(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) throw TranscriptDecodeError(std::string("\"") + key + "\" missing");
    return QString::fromStdString(it->get<std::string>());
}

LegacyMeeting decodeLegacy(const QByteArray& bytes) {
    const auto j = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
    if (!j.is_object()) throw TranscriptDecodeError("not an object");
    LegacyMeeting m;
    auto id = QUuid::fromString(requiredString(j, "id"));
    if (id.isNull()) throw TranscriptDecodeError("\"id\" is not a UUID");
    m.id = id;
    m.title = requiredString(j, "title");
    const auto whole = JsonDateForm::internetWholeSeconds;
    m.startedAt = dateFromJson(j.at("startedAt"), "startedAt", whole);
    m.endedAt = dateFromJson(j.at("endedAt"), "endedAt", whole);
    m.transcriberId = requiredString(j, "transcriberId");
    const auto segments = j.find("segments");
    if (segments == j.end() || !segments->is_array()) throw TranscriptDecodeError("\"segments\" missing");
    for (const auto& s : *segments) m.segments.push_back(segmentFromJson(s, whole));
    if (auto speakers = j.find("speakers"); speakers != j.end() && !speakers->is_null()) {
        if (!speakers->is_array()) throw TranscriptDecodeError("\"speakers\" is not an array");
        for (const auto& s : *speakers) m.speakers.push_back(meetingSpeakerFromJson(s));
    }
    m.uploadState = requiredString(j, "uploadState");
    if (auto remote = j.find("remoteId"); remote != j.end() && !remote->is_null()) {
        if (!remote->is_string()) throw TranscriptDecodeError("\"remoteId\" is not a string");
        m.remoteId = QString::fromStdString(remote->get<std::string>());
    }
    return m;
}

}  // namespace

void MeetingLibrary::importLegacyMeetings(const QString& ownerId) {
    const QDir folder(QDir(core::paths::appSupportDirectory()).filePath(QStringLiteral("Meetings")));
    if (!folder.exists()) return;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QString failedText = core::strings::text("mac.meeting.library.legacy_upload_failed");
    try {
        database_->queue().write([&](Database& db) {
            for (const QFileInfo& entry : entries) {
                if (!entry.isFile() || entry.suffix() != u"json") continue;
                QFile file(entry.absoluteFilePath());
                if (!file.open(QIODevice::ReadOnly)) continue;
                LegacyMeeting m;
                try {
                    m = decodeLegacy(file.readAll());
                } catch (const std::exception&) {
                    continue;
                }
                const QString id = core::ids::upper(m.id);
                if (db.fetchOne<int64_t>("SELECT 1 FROM meetings WHERE id = ?", id)) continue;
                MeetingRecord r;
                r.id = id;
                r.ownerUserId = ownerId;
                r.title = normalizedMeetingTitle(m.title) ? m.title : QString();
                r.startedAt = m.startedAt;
                r.endedAt = m.endedAt;
                r.transcriberId = m.transcriberId;
                r.kind = QStringLiteral("meeting");
                r.remoteId = m.remoteId;
                if (m.uploadState == u"failed") r.syncError = failedText;
                r.createdAt = r.updatedAt = r.completedAt.emplace(m.endedAt);
                if (m.uploadState == u"uploaded") r.syncedAt = m.endedAt;
                // One file whose rows do not fit (duplicate line ids, say) is skipped, not the whole import.
                db.execute("SAVEPOINT legacy_file");
                try {
                    records::insert(db, r);
                    replaceTranscript(db, m.id, m.segments, m.speakers, /*keepEdits=*/true);
                    db.execute("RELEASE legacy_file");
                } catch (const DatabaseError& e) {
                    db.execute("ROLLBACK TO legacy_file");
                    db.execute("RELEASE legacy_file");
                    if (e.code() != SQLITE_CONSTRAINT) throw;
                    qCWarning(lcStore) << "Skipped the legacy meeting file" << entry.fileName() << ":" << e.what();
                }
            }
        });
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "Could not import the legacy meetings:" << e.what();
        return;
    }
    QDir parent = folder;
    parent.cdUp();
    parent.rename(QStringLiteral("Meetings"), QStringLiteral("Meetings-imported"));
}

}  // namespace velto::store
