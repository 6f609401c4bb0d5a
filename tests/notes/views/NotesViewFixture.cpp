// For the notes views' tests: a template store over the fake service on loopback, seeded with
// templates of every group, its list requests counted, and the environment pointed at it; and a
// generated note of a meeting held here on a temporary database, with the application's note
// review and folder store over it and a reload that reads the note again.
#include "accounts/AssistSettings.h"
#include "core/Ids.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "folders/FolderStore.h"
#include "notes/review/NoteReview.h"
#include "notes/templates/TemplateStore.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/MeetingService.h"
#include "support/FakeServiceClient.h"
#include "ui/QmlFixtures.h"
#include "notes/views/GeneratedNoteModel.h"
#include "notes/views/NotesEnvironment.h"

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto::notes::views {

using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::StoredMeeting;

class TemplateStoreFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* store READ store CONSTANT)
    Q_PROPERTY(int listRequests READ listRequests NOTIFY requested)

public:
    explicit TemplateStoreFixture(QObject* parent = nullptr) : QObject(parent) {
        fakes::installNoteRoutes(service_.service);
        service_.signIn();
        using nlohmann::json;
        auto tpl = [](const char* id, const char* name, const char* icon, const char* color, json extra) {
            json t = {{"id", id}, {"type", "standard"}, {"name", name}, {"icon", icon}, {"color", color},
                      {"sections", json::array({{{"id", "s1"}, {"title", "Notes"}, {"description", ""}}})}};
            t.update(extra);
            return t;
        };
        service_.service.state["note_templates"] = json::array({
            tpl("tpl_general", "General", "📝", "gray", {{"slug", "general"}, {"category", nullptr}}),
            tpl("tpl_standup", "Standup", "🗓", "teal", {{"category", "team"}}),
            tpl("tpl_sales", "Sales call", "💼", "amber", {{"category", "commercial"}}),
            tpl("tpl_hiring", "Hiring loop", "🧑", "violet", {{"category", "people ops"}}),
        });
        store_ = std::make_unique<templates::TemplateStore>(service_.client);
        connect(&service_.service.http(), &fakes::FakeHttpServer::requestReceived, this, &TemplateStoreFixture::requested);
        NotesEnvironment::shared().setTemplates(store_.get());
    }
    ~TemplateStoreFixture() override {
        if (NotesEnvironment::shared().templates() == store_.get()) NotesEnvironment::shared().setTemplates(nullptr);
    }

    [[nodiscard]] QObject* store() const { return store_.get(); }
    [[nodiscard]] int listRequests() {
        return service_.service.http().count("GET", service_.service.v1(QStringLiteral("note-templates")));
    }

signals:
    void requested();

private:
    test::FakeServiceClient service_;
    std::unique_ptr<templates::TemplateStore> store_;
};

// kind: "stored" (a meeting's stored note that may be edited), "draft" (the writer's draft: no
// edits) or "voice" (a voice note's stored note).
class GeneratedNoteFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QObject* model READ model CONSTANT)
    Q_PROPERTY(int reloads READ reloads NOTIFY reloaded)
    // What the item ids of the note built last begin with.
    Q_PROPERTY(QString prefix READ prefix NOTIFY kindChanged)

public:
    explicit GeneratedNoteFixture(QObject* parent = nullptr) : QObject(parent) {
        library_->setOwnerId(QStringLiteral("u1"));
        NotesEnvironment::shared().setReview(&review_);
        NotesEnvironment::shared().setFolders(&folders_);
        model_.setReload([this]() -> QCoro::Task<> {
            model_.setNote(library_->note(meeting_.id));
            ++reloads_;
            emit reloaded();
            co_return;
        });
    }
    ~GeneratedNoteFixture() override {
        if (NotesEnvironment::shared().review() == &review_) NotesEnvironment::shared().setReview(nullptr);
        if (NotesEnvironment::shared().folders() == &folders_) NotesEnvironment::shared().setFolders(nullptr);
    }

    [[nodiscard]] QString kind() const { return kind_; }
    void setKind(const QString& kind) {
        kind_ = kind;
        build();
        emit kindChanged();
    }
    [[nodiscard]] QObject* model() { return &model_; }
    [[nodiscard]] int reloads() const { return reloads_; }
    [[nodiscard]] QString prefix() const { return prefix_; }

    // The page was opened on this item ("" for none).
    Q_INVOKABLE void landOn(const QString& itemId) {
        model_.setLandedOn(itemId.isEmpty() ? std::nullopt : std::optional<QString>(itemId));
    }

    // From now on no item can be added here (as on a full disk).
    Q_INVOKABLE void breakLocalWrites() {
        db_->queue().write([](store::Database& d) {
            d.execute("CREATE TEMP TRIGGER refuse_items BEFORE INSERT ON note_items BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        });
    }

    // What the database holds now.
    Q_INVOKABLE QString storedOverview() const { return note().overview; }
    Q_INVOKABLE int storedItemCount() const { return int(note().items.size()); }
    Q_INVOKABLE QVariantMap storedItem(const QString& id) const {
        for (const auto& item : note().items)
            if (item.id == id) return GeneratedNoteModel::itemMap(item);
        return {};
    }
    Q_INVOKABLE QVariantMap lastItem() const {
        const auto n = note();
        return n.items.empty() ? QVariantMap{} : GeneratedNoteModel::itemMap(n.items.back());
    }

signals:
    void kindChanged();
    void reloaded();

private:
    class NoService final : public store::MeetingService {
    public:
        QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
    };

    [[nodiscard]] MeetingNote note() const { return library_->note(meeting_.id).value_or(MeetingNote{}); }

    void build() {
        meeting_ = StoredMeeting{};
        meeting_.id = core::ids::newUuid();
        meeting_.title = QStringLiteral("Roadmap review");
        meeting_.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        meeting_.endedAt = QDateTime::currentDateTimeUtc();
        meeting_.transcriberId = QStringLiteral("whisper");
        if (kind_ == u"voice") meeting_.kind = MeetingKind::voiceNote;
        QCoro::waitFor(library_->completeMeeting(meeting_, {}, {}));
        const QString tag = core::ids::newUpper().left(8);
        auto item = [&tag](const char* id, MeetingNote::Kind kind, const char* text) {
            MeetingNote::Item i;
            i.id = tag + QString::fromUtf8(id);
            i.kind = kind;
            i.text = QString::fromUtf8(text);
            i.evidenceIds = {QStringLiteral("seg")};
            return i;
        };
        MeetingNote n;
        n.overview = QStringLiteral("The team went through the budget.");
        n.modelId = QStringLiteral("m");
        n.generatedAt = meeting_.endedAt;
        n.followUpMessage = QStringLiteral("Thanks all, the numbers follow on Thursday.");
        auto decision = item("-d1", MeetingNote::Kind::decision, "The review moves to next week.");
        decision.dueAt = QDateTime(QDate(2025, 3, 12), QTime(12, 0));
        auto mine = item("-a1", MeetingNote::Kind::actionItem, "Bring the current numbers.");
        mine.ownerName = QStringLiteral("Me");
        auto done = item("-a2", MeetingNote::Kind::actionItem, "Book the room.");
        done.completedAt = meeting_.endedAt;
        n.items = {item("-k1", MeetingNote::Kind::keyPoint, "The budget is on track."), decision, mine, done};
        prefix_ = tag;
        if (kind_ != u"draft") library_->storeNote(n, meeting_.id, false);
        model_.setNote(kind_ == u"draft" ? std::optional(n) : library_->note(meeting_.id));
        model_.setMeeting(library_->storedMeeting(meeting_.id));
        if (kind_ == u"draft") model_.setFlags({true, false, false, false});
        else model_.setFlags({false, true, true, false});
    }

    QTemporaryDir temp_;
    core::Preferences preferences_;
    std::shared_ptr<store::AppDatabase> db_ = store::AppDatabase::open(temp_.filePath(QStringLiteral("velto.sqlite")));
    std::unique_ptr<store::MeetingLibrary> library_ =
        std::make_unique<store::MeetingLibrary>(db_, std::make_shared<NoService>(), &preferences_);
    test::FakeServiceClient service_;
    review::NoteReview review_{*library_, *service_.client};
    folders::FolderStore folders_{library_.get(), service_.client};
    GeneratedNoteModel model_;
    StoredMeeting meeting_;
    QString kind_;
    QString prefix_;
    int reloads_ = 0;
};

// The assist settings of an account signed in to the fake service, whose policy allows notes or
// blocks them; the stored preference read back.
class NotesSettingsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* assist READ assist CONSTANT)

public:
    explicit NotesSettingsFixture(QObject* parent = nullptr) : QObject(parent) {
        fakes::installPolicyRoutes(service_.service);
        service_.signIn();
        user_ = service_.service.userByEmail(QStringLiteral("ada@example.com"))->id;
        assist_.adoptAccount(user_, QStringLiteral("org_a"));
    }

    [[nodiscard]] QObject* assist() { return &assist_; }

    // Answers with a policy that allows notes or blocks them and waits for the fetch.
    Q_INVOKABLE void serve(bool notes) {
        nlohmann::json features;
        for (const char* key : {"ask", "notes", "live_assist", "cloud_meetings", "sending"})
            features[key] = {{"available", true}};
        if (!notes) features["notes"] = {{"available", false}, {"reason", "local_only"}};
        service_.service.state["policy"] = {{"allowed_processing_modes", {"cloud_enhanced"}},
                                            {"default_processing_mode", "cloud_enhanced"},
                                            {"sync_allowed", true},
                                            {"features", features}};
        QCoro::waitFor(assist_.refreshPolicy());
    }
    Q_INVOKABLE void store(bool on) { assist_.setWritesNotesAfterMeeting(on); }
    Q_INVOKABLE bool stored() const { return assist_.writesNotesAfterMeeting(); }

private:
    test::FakeServiceClient service_;
    core::Preferences defaults_;
    QString user_;
    accounts::AssistSettings assist_{*service_.client, &defaults_};
};

}  // namespace velto::notes::views

// Into the tests' own module: Velto.Notes is closed to new types once an engine has imported it.
VELTO_QML_FIXTURES(notesViewFixtures) {
    qmlRegisterType<velto::notes::views::TemplateStoreFixture>("Velto.Fixtures", 1, 0, "TemplateStoreFixture");
    qmlRegisterType<velto::notes::views::GeneratedNoteFixture>("Velto.Fixtures", 1, 0, "GeneratedNoteFixture");
    qmlRegisterType<velto::notes::views::NotesSettingsFixture>("Velto.Fixtures", 1, 0, "NotesSettingsFixture");
}

#include "NotesViewFixture.moc"
