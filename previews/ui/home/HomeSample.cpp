#include "ui/home/HomeSample.h"

#include "core/Ids.h"
#include "core/Preferences.h"
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "folders/WorkspaceMeetings.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "store/MeetingLibrary.h"
#include "ui/home/AgendaModel.h"
#include "ui/home/BulkFilingModel.h"
#include "ui/shell/AppRouter.h"
#include "ui/signin/VerificationReminderModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace velto::ui::home {

using store::model::MeetingKind;
using store::model::StoredMeeting;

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
    m.id = core::ids::newUuid();
    if (title) m.title = QString::fromUtf8(title);
    m.startedAt = start;
    m.endedAt = start.addSecs(minutes * 60);
    m.transcriberId = QStringLiteral("whisper");
    m.kind = kind;
    return m;
}

// The reminder's requests go nowhere here.
class QuietVerification final : public signin::EmailVerificationPort {
public:
    QCoro::Task<void> resendVerificationEmail() override { co_return; }
    QCoro::Task<void> verifyEmail(QString) override { co_return; }
    QCoro::Task<void> reloadAccount() override { co_return; }
};

detection::calendar::CalendarEvent sampleEvent(const char* id, const char* title, int startMinutes, int minutes) {
    detection::calendar::CalendarEvent e;
    e.id = QString::fromUtf8(id);
    e.title = QString::fromUtf8(title);
    e.start = sampleNow.addSecs(qint64(startMinutes) * 60);
    e.end = e.start.addSecs(qint64(minutes) * 60);
    return e;
}

detection::calendar::CalendarEvent::Attendee sampleAttendee(const char* name, const char* email, bool self = false) {
    detection::calendar::CalendarEvent::Attendee a;
    a.name = QString::fromUtf8(name);
    a.email = QString::fromUtf8(email);
    a.isSelf = self;
    return a;
}

AgendaState sampleAgenda(const QString& kind) {
    AgendaState state;
    if (kind.isEmpty()) return state;
    state.hasConnectedCalendar = state.hasWorkingCalendar = true;
    if (kind == u"empty") return state;
    auto standup = sampleEvent("ev-standup", "Design standup", kind == u"imminent" ? 12 : 75, 15);
    standup.attendees = {sampleAttendee("Dana Demo", "dana@example.com", true), sampleAttendee("Sam Lee", "sam@example.com"),
                         sampleAttendee("Ines Ortiz", "ines@example.com"), sampleAttendee("Kai Berg", "kai@example.com"),
                         sampleAttendee("Lea Moss", "lea@example.com")};
    standup.joinURL = QUrl(QStringLiteral("https://meet.example.com/design-standup"));
    standup.isRecurring = true;
    standup.iCalUID = QStringLiteral("series-standup");
    auto review = sampleEvent("ev-review", "Quarterly roadmap review", 210, 60);
    review.attendees = {sampleAttendee("Sam Lee", "sam@example.com"), sampleAttendee("Ines Ortiz", "ines@example.com")};
    auto lunch = sampleEvent("ev-lunch", "Lunch with the platform team", 225, 30);
    auto planning = sampleEvent("ev-planning", "Sprint planning", 24 * 60 - 30, 45);
    state.events = {standup, review, lunch, planning};
    if (kind == u"warning") {
        state.failedConnectionIds = {QStringLiteral("conn-work")};
        state.calendarsNotice = QStringLiteral("Your work calendar needs to be reconnected.");
    }
    return state;
}

}  // namespace

HomeSample::HomeSample(QObject* parent) : QObject(parent) {}
HomeSample::~HomeSample() = default;

int HomeSample::opened() const { return router_ ? router_->depth() : 0; }

// Built on first use, from the properties as they stand then.
HomeModel* HomeSample::model() {
    if (model_) return model_.get();
    preferences_ = std::make_unique<core::Preferences>();
    database_ = store::AppDatabase::open(dir_.filePath(QStringLiteral("sample.sqlite")));
    library_ = std::make_unique<store::MeetingLibrary>(database_, nullptr, preferences_.get());
    library_->setOwnerId(QStringLiteral("usr_demo"));
    router_ = std::make_unique<ui::shell::AppRouter>();
    connect(router_.get(), &ui::shell::AppRouter::pathChanged, this, &HomeSample::openedChanged);
    if (!list_.isEmpty()) {
        // Only loopback: a listener that takes the request and never answers, or answers a cut list.
        silent_ = std::make_unique<QTcpServer>();
        silent_->listen(QHostAddress::LocalHost);
        QUrl root(QStringLiteral("http://127.0.0.1/"));
        root.setPort(silent_->serverPort());
        if (list_ == QLatin1String("failed")) {
            QObject::connect(silent_.get(), &QTcpServer::newConnection, silent_.get(), [server = silent_.get()] {
                while (QTcpSocket* socket = server->nextPendingConnection()) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                      "Content-Length: 10\r\n\r\n{\"data\": [");
                        socket->disconnectFromHost();
                    });
                }
            });
        }
        client_ = std::make_shared<api::VeltoClient>(
            root, std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{QStringLiteral("a"), QStringLiteral("r")}),
            api::VeltoClient::sharedSession(), std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("k")),
            QStringLiteral("en"));
        workspace_ = std::make_unique<folders::WorkspaceMeetings>(client_);
        workspace_->setScope(QStringLiteral("usr_demo"), QStringLiteral("org_demo"));
        // A picture of the failure wants it there at once, without the failure's log line nor
        // what Qt's network layer says of the failed reply (a picture taken while something
        // warns counts as a failed one).
        static QLoggingCategory::CategoryFilter previous = nullptr;
        if (list_ == QLatin1String("failed"))
            previous = QLoggingCategory::installFilter([](QLoggingCategory* category) {
                if (previous) previous(category);
                const char* name = category->categoryName();
                if (qstrcmp(name, "velto.folders") == 0 || qstrcmp(name, "default") == 0)
                    category->setEnabled(QtWarningMsg, false);
            });
        workspace_->startRefresh(true);
        QElapsedTimer waited;
        waited.start();
        while (list_ == QLatin1String("failed") && workspace_->loadFailure().isEmpty() && waited.elapsed() < 3000) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (list_ == QLatin1String("failed")) QLoggingCategory::installFilter(previous);
    } else {
        workspace_ = std::make_unique<folders::WorkspaceMeetings>(nullptr, std::make_shared<SeedPage>());
    }
    if (!empty_ && list_.isEmpty()) {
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
    sources.account = [signedIn, verified]() -> std::optional<accounts::model::AccountState> {
        if (!signedIn) return std::nullopt;
        accounts::model::AccountState state;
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
    sources.isOnline = [] { return true; };
    // The result toast stays for the picture.
    sources.wait = [](std::chrono::milliseconds) -> QCoro::Task<void> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::hours(1));
        co_await qCoro(&timer).waitForTimeout();
    };
    sources.openSettings = [this](const QString&, const QString&) {
        ++settingsRequests_;
        emit openedChanged();
    };
    sources.openUrl = [](const QUrl&) {};
    model_ = std::make_unique<HomeModel>(std::move(sources));
    model_->agenda()->setState(sampleAgenda(agenda_));
    if (!topic_.isEmpty()) {
        auto selecting = model_->topicFilter()->select(Topic{topic_, store::MeetingTagName::key(topic_), std::nullopt},
                                                       library_.get());
    }
    return model_.get();
}

}  // namespace velto::ui::home

namespace velto::ui::home {

signin::VerificationReminderModel* HomeSample::verification() {
    if (verification_ || !signedIn_ || verified_) return verification_.get();
    model();
    verification_ = std::make_unique<signin::VerificationReminderModel>(QStringLiteral("dana@example.com"),
                                                                        std::make_shared<QuietVerification>(), *preferences_);
    return verification_.get();
}

QString HomeSample::keyOf(const QString& title) {
    for (const meeting::MeetingCard& card : model()->timelineCards())
        if (card.displayTitle(QString()) == title) return card.rowKey();
    return {};
}

void HomeSample::select(const QStringList& titles) {
    model()->enterSelectMode();
    for (const QString& title : titles) model_->insertSelected(keyOf(title));
}

void HomeSample::showChecking(const QString& title) { model()->bulk()->showCheckingForPreview(keyOf(title)); }

void HomeSample::fileSelection(const QString& folderName) {
    api::Folder folder;
    folder.id = QStringLiteral("fld_sample");
    folder.name = folderName;
    folder.canFile = accounts::model::PolicyFeature::availableFeature();
    auto filing = model()->bulk()->fileSelection(model_->bulk()->selectedItems(), folder);
    QElapsedTimer waited;
    waited.start();
    while (!model_->bulk()->hasToast() && waited.elapsed() < 3000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace velto::ui::home
