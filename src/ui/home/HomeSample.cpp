#include "ui/home/HomeSample.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "folders/WorkspaceMeetings.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "store/MeetingLibrary.h"
#include "ui/shell/AppRouter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace velto::home {

namespace {

const QDateTime sampleNow = QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());

// The development service's demo meetings of the workspace, as its first page.
class SeedPage : public folders::WorkspaceMeetingsCache {
public:
    std::optional<std::vector<api::WorkspaceMeeting>> cachedPage(const QString&) override {
        QFile file(QStringLiteral(VELTO_DEV_SEED));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const auto seed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        std::vector<api::WorkspaceMeeting> page;
        if (seed.is_object() && seed.contains("workspace_meetings"))
            for (const auto& m : seed["workspace_meetings"]) page.push_back(api::WorkspaceMeeting::fromJson(m));
        return page;
    }
    void storePage(const std::vector<api::WorkspaceMeeting>&, const QString&) override {}
    void clearPage(const QString&) override {}
};

StoredMeeting sampleMeeting(const char* title, const QDateTime& start, int minutes, MeetingKind kind = MeetingKind::meeting) {
    StoredMeeting m;
    m.id = ids::newUuid();
    if (title) m.title = QString::fromUtf8(title);
    m.startedAt = start;
    m.endedAt = start.addSecs(minutes * 60);
    m.transcriberId = QStringLiteral("whisper");
    m.kind = kind;
    return m;
}

}  // namespace

HomeSample::HomeSample(QObject* parent) : QObject(parent) {}
HomeSample::~HomeSample() = default;

int HomeSample::opened() const { return router_ ? router_->depth() : 0; }

// Built on first use, from the properties as they stand then.
HomeModel* HomeSample::model() {
    if (model_) return model_.get();
    preferences_ = std::make_unique<Preferences>();
    database_ = store::AppDatabase::open(dir_.filePath(QStringLiteral("sample.sqlite")));
    library_ = std::make_unique<store::MeetingLibrary>(database_, nullptr, preferences_.get());
    library_->setOwnerId(QStringLiteral("usr_demo"));
    router_ = std::make_unique<ui::shell::AppRouter>();
    connect(router_.get(), &ui::shell::AppRouter::pathChanged, this, &HomeSample::openedChanged);
    workspace_ = std::make_unique<folders::WorkspaceMeetings>(nullptr, std::make_shared<SeedPage>());
    if (!empty_) {
        const StoredMeeting design = sampleMeeting("Design review", sampleNow.addSecs(-90 * 60), 42);
        const StoredMeeting note = sampleMeeting(nullptr, sampleNow.addDays(-1).addSecs(-3 * 3600), 3, MeetingKind::voiceNote);
        const StoredMeeting planning = sampleMeeting("Quarterly planning", sampleNow.addDays(-8), 55);
        const StoredMeeting kickoff = sampleMeeting("Project kickoff", QDateTime(QDate(2025, 11, 3), QTime(14, 0), QTimeZone::utc()), 30);
        for (const auto& m : {design, note, planning, kickoff}) library_->insertMeeting(m);
        database_->queue().write([](store::Database& db) { db.execute("UPDATE meetings SET completed_at = started_at"); });
        library_->addPersonTag(QStringLiteral("Roadmap"), design.id);
        library_->addPersonTag(QStringLiteral("Roadmap"), planning.id);
        if (signedIn_) workspace_->setScope(QStringLiteral("usr_demo"), QStringLiteral("org_demo"));
        // The library lists its meetings from the database queue; a picture wants them at once.
        QElapsedTimer waited;
        waited.start();
        while (library_->meetings().size() < 4 && waited.elapsed() < 3000) {
            QEventLoop loop;
            connect(library_.get(), &store::MeetingLibrary::meetingsChanged, &loop, &QEventLoop::quit);
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    HomeModel::Sources sources;
    sources.library = library_.get();
    sources.workspaceMeetings = workspace_.get();
    sources.router = router_.get();
    const bool signedIn = signedIn_;
    const bool verified = verified_;
    sources.account = [signedIn, verified]() -> std::optional<accounts::AccountState> {
        if (!signedIn) return std::nullopt;
        accounts::AccountState state;
        state.user.id = QStringLiteral("usr_demo");
        state.user.firstName = QStringLiteral("Dana");
        state.user.lastName = QStringLiteral("Demo");
        state.user.email = QStringLiteral("dana@example.com");
        if (verified) state.user.emailVerifiedAt = sampleNow.addDays(-30);
        return state;
    };
    // No service here: the demo page stays as the seed gave it, and the topics are the library's.
    sources.cloudAllowed = [] { return false; };
    sources.refreshWorkspace = [](bool) -> QCoro::Task<> { co_return; };
    sources.now = [] { return sampleNow; };
    sources.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    sources.zone = QTimeZone::utc();
    model_ = std::make_unique<HomeModel>(std::move(sources));
    if (!topic_.isEmpty()) {
        auto selecting = model_->topicFilter()->select(Topic{topic_, store::MeetingTagName::key(topic_), std::nullopt},
                                                       library_.get());
    }
    return model_.get();
}

}  // namespace velto::home
