#include "folders/views/FolderPagesSample.h"

#include "core/Ids.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "folders/views/FoldersSample.h"
#include "ui/shell/AppRouter.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace velto::folders::views {

using store::model::MeetingNote;

namespace {

// A folder of the seed as the service lists it: its parent's name, its meeting count, and the
// meetings of its detail taken from the seed's meetings.
nlohmann::json listed(const nlohmann::json& folders, const char* id) {
    nlohmann::json f = sample::seedFolder(folders, id);
    if (f.contains("parent_id")) f["parent_name"] = sample::seedFolder(folders, f["parent_id"].get<std::string>().c_str()).value("name", "");
    nlohmann::json meetings = nlohmann::json::array();
    if (f.contains("meeting_ids") && folders.contains("meetings"))
        for (const auto& meetingId : f["meeting_ids"])
            for (const auto& m : folders["meetings"])
                if (m.value("id", "") == meetingId.get<std::string>())
                    meetings.push_back({{"id", m["id"]}, {"title", m.value("title", "")},
                                        {"untitled", m.value("untitled", false)}, {"started_at", m["started_at"]}});
    f["meeting_count"] = meetings.size();
    f["meetings"] = meetings;
    return f;
}

// The team folder's earlier meetings: last week's standup decided two things and left one action
// open on this computer; the review before it left one on the service, due soon, and one that
// only its owner may tick.
FolderContinuity sampleSummary(const QString& kind) {
    const QDateTime standup = QDateTime::fromString(QStringLiteral("2026-12-08T09:00:00Z"), Qt::ISODate);
    const QDateTime review = QDateTime::fromString(QStringLiteral("2026-12-01T15:00:00Z"), Qt::ISODate);
    FolderContinuity summary;
    if (kind == u"first") return summary;
    summary.meetings = {{QStringLiteral("m_standup"), QStringLiteral("Weekly standup"), standup, std::nullopt},
                        {QStringLiteral("m_review"), QStringLiteral("Roadmap review"), review, std::nullopt}};
    auto item = [](const char* id, MeetingNote::Kind kind, const char* text, const QString& title, const QDateTime& at) {
        FolderContinuity::Item i;
        i.id = QString::fromUtf8(id);
        i.kind = kind;
        i.text = QString::fromUtf8(text);
        i.meetingTitle = title;
        i.meetingStartedAt = at;
        return i;
    };
    if (kind == u"both" || kind == u"decisions") {
        summary.lastDecisions.push_back(item("d1", MeetingNote::Kind::decision, "Ship the folder pages before the holidays",
                                             QStringLiteral("Weekly standup"), standup));
        summary.lastDecisions.push_back(item("d2", MeetingNote::Kind::decision, "Keep the standup at nine on Mondays",
                                             QStringLiteral("Weekly standup"), standup));
    }
    if (kind == u"both" || kind == u"open") {
        auto local = item("a1", MeetingNote::Kind::actionItem, "Write up the release notes", QStringLiteral("Weekly standup"), standup);
        local.localMeetingId = QUuid::createUuid();
        auto remote = item("a2", MeetingNote::Kind::actionItem, "Send the roadmap to the design team",
                           QStringLiteral("Roadmap review"), review);
        remote.remoteMeetingId = QStringLiteral("m_review");
        remote.dueAt = QDateTime::fromString(QStringLiteral("2026-12-19T17:00:00Z"), Qt::ISODate);
        auto locked = item("a3", MeetingNote::Kind::actionItem, "Book the offsite venue", QStringLiteral("Roadmap review"), review);
        locked.remoteMeetingId = QStringLiteral("m_review");
        accounts::model::PolicyFeature refused;
        refused.message = QStringLiteral("Only the person it is assigned to can tick this action.");
        locked.edit = refused;
        summary.openActions = {local, remote, locked};
    }
    return summary;
}

// Three meetings recorded here this week, in no folder, one with its first transcript line; and a
// voice note, which no picker offers.
void addStoredMeetings(store::AppDatabase& database) {
    struct Row {
        const char* title;
        const char* at;
        const char* kind;
        const char* line;
    };
    const Row rows[] = {{"Design critique", "2026-12-15 14:00:00.000", "meeting", "Let's start with the empty states."},
                        {"Customer call with Contoso", "2026-12-14 16:30:00.000", "meeting", nullptr},
                        {"1:1 with Sam", "2026-12-11 10:00:00.000", "meeting", nullptr},
                        {"Idea for the offsite", "2026-12-10 08:15:00.000", "quick_thought", nullptr}};
    database.queue().write([&](store::Database& d) {
        for (const Row& r : rows) {
            const QString id = core::ids::newUpper();
            const QString at = QString::fromUtf8(r.at);
            d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, kind, organization_id) VALUES (?, 'usr_demo', ?, ?, ?, 'w', ?, ?, ?, ?, 'org_demo')",
                      id, QString::fromUtf8(r.title), at, at, at, at, at, QString::fromUtf8(r.kind));
            if (r.line)
                d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                          "VALUES (?, ?, 1, 2, ?, 'system')",
                          core::ids::newUpper(), id, QString::fromUtf8(r.line));
        }
    });
}

// The demo chat integration of the development service's catalogue, with a second workspace of it
// when asked; its channel search answers the seed's channels.
class SamplePorts final : public integrations::views::MessagePorts {
public:
    explicit SamplePorts(const QString& which) {
        if (which == u"none") return;
        QFile file(QStringLiteral(VELTO_DEV_SEED));
        if (!file.open(QIODevice::ReadOnly)) return;
        const auto seed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!seed.is_object() || !seed.contains("integrations")) return;
        const auto catalog = seed["integrations"].value("catalog", nlohmann::json::array());
        for (auto integration : catalog) {
            if (integration.value("slug", "") != "team-chat") continue;
            if (which == u"two") {
                auto second = integration["connections"].at(0);
                second["id"] = "conn_chat_design";
                second["label"] = "Design studio";
                second["settings"] = nlohmann::json::object();
                integration["connections"].push_back(second);
            }
            const auto info = integrations::IntegrationInfo::fromJson(integration);
            for (const auto& connection : info.connections) targets_.push_back({info, connection});
        }
        const auto options = seed["integrations"].value("options", nlohmann::json::object());
        for (const auto& [key, list] : options.items())
            if (key.find("channels") != std::string::npos && list.is_array())
                for (const auto& o : list) channels_.push_back(integrations::IntegrationRemoteOption::fromJson(o));
    }
    [[nodiscard]] std::vector<integrations::PostingTarget> postingTargets() const override { return targets_; }
    QCoro::Task<integrations::SendResult> postMessage(integrations::PostingTarget, integrations::IntegrationMessageBody) override {
        co_return integrations::SendResult{};
    }
    QCoro::Task<std::optional<integrations::IntegrationOptionsPage>> sourceOptions(integrations::PostingTarget, QString,
                                                                                  std::optional<QString>) override {
        integrations::IntegrationOptionsPage page;
        page.options = channels_;
        co_return page;
    }
    QCoro::Task<std::optional<integrations::IntegrationAction>> actionStatus(QString) override { co_return std::nullopt; }

private:
    std::vector<integrations::PostingTarget> targets_;
    std::vector<integrations::IntegrationRemoteOption> channels_;
};

// Tomorrow's occurrence of the weekly standup, or a recurring design review of no folder.
detection::calendar::CalendarEvent sampleEvent(const QString& series) {
    detection::calendar::CalendarEvent event;
    event.isRecurring = true;
    if (series == u"unfollowed") {
        event.id = QStringLiteral("evt_design_review");
        event.iCalUID = QStringLiteral("series-design-review");
        event.title = QStringLiteral("Design review");
        event.start = QDateTime(QDate(2026, 12, 16), QTime(15, 0), QTimeZone::utc());
    } else {
        event.id = QStringLiteral("evt_standup");
        event.iCalUID = QStringLiteral("series-weekly-standup");
        event.title = QStringLiteral("Weekly standup");
        event.start = QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc());
    }
    event.end = event.start.addSecs(30 * 60);
    return event;
}

}  // namespace

FolderPagesSample::FolderPagesSample(QObject* parent) : QObject(parent) {}
FolderPagesSample::~FolderPagesSample() {
    foldersPage_.reset();
    folderPage_.reset();
    fromLastTime_.reset();
    upcomingRow_.reset();
    filingMenu_.reset();
    recapChannel_.reset();
    ports_.reset();
    backing_.reset();
}

int FolderPagesSample::depth() const { return backing_ ? backing_->router->depth() : 0; }

void FolderPagesSample::setOnline(bool online) {
    if (online == online_) return;
    online_ = online;
    if (backing_) backing_->setOnline(online);
    emit onlineChanged();
}

FollowUndo* FolderPagesSample::followUndo() {
    build();
    return &backing_->store->followUndo();
}

void FolderPagesSample::showFollow() {
    followUndo()->show({QStringLiteral("fld_team"), QStringLiteral("Product team"), QStringLiteral("Weekly standup"),
                        QStringLiteral("series-weekly-standup"), QUuid::createUuid()});
}

FoldersPageModel* FolderPagesSample::foldersPage() {
    build();
    return foldersPage_.get();
}

FolderPageModel* FolderPagesSample::folderPage() {
    build();
    return folderPage_.get();
}

int FolderPagesSample::libraryCount() const { return backing_ ? int(backing_->library->meetings().size()) : 0; }

FromLastTimeModel* FolderPagesSample::fromLastTime() {
    build();
    return fromLastTime_.get();
}

UpcomingFolderRowModel* FolderPagesSample::upcomingRow() {
    build();
    return upcomingRow_.get();
}

FolderFilingMenuModel* FolderPagesSample::filingMenu() {
    build();
    return filingMenu_.get();
}

FolderRecapChannelModel* FolderPagesSample::recapChannel() {
    build();
    return recapChannel_.get();
}

// Built on first use, from the properties as they stand then.
void FolderPagesSample::build() {
    if (backing_) return;
    backing_ = std::make_unique<sample::Backing>(online_);
    FolderStore* store = backing_->store.get();
    connect(backing_->router.get(), &ui::shell::AppRouter::pathChanged, this, &FolderPagesSample::depthChanged);
    connect(backing_->library.get(), &store::MeetingLibrary::meetingsChanged, this, &FolderPagesSample::libraryChanged);
    if (storedMeetings_) addStoredMeetings(*backing_->database);

    const auto folders = sample::seedFolders();
    std::vector<api::Folder> mine, browse;
    std::map<QString, FolderStore::Summary> summaries;
    if (lists_ != u"empty") {
        browse.push_back(api::Folder::fromJson(listed(folders, "fld_company")));
        std::vector<const char*> own{"fld_team", "fld_clients", "fld_contoso", "fld_offsite"};
        if (withViewerFolder_) own.push_back("fld_leadership");
        if (lists_ != u"joinable")
            for (const char* id : own) {
                auto json = listed(folders, id);
                if (withoutDestination_ && json.value("id", "") == folderId_.toStdString()) json.erase("recap_destination");
                mine.push_back(api::Folder::fromJson(json));
                const auto& meetings = json["meetings"];
                if (meetings.empty()) continue;
                FolderStore::Summary summary;
                summary.meetings = int64_t(meetings.size());
                summary.lastMeetingAt = api::FolderDetail::Meeting::fromJson(meetings.front()).startedAt;
                for (const auto& m : meetings)
                    summary.lastMeetingAt = std::max(*summary.lastMeetingAt, api::FolderDetail::Meeting::fromJson(m).startedAt);
                summaries.emplace(QString::fromUtf8(id), summary);
            }
    }
    store->keepLists(mine, browse, summaries);
    auto teamJson = listed(folders, folderId_.toUtf8().constData());
    if (withoutDestination_) teamJson.erase("recap_destination");
    std::optional<api::FolderDetail> detail;
    if (teamJson.contains("id")) {
        detail = api::FolderDetail::fromJson(teamJson);
        store->keepDetail(folderId_, *detail);
    }

    FolderViewServices services = backing_->services();
    services.library = backing_->library.get();
    services.canCreateFolder = [] { return std::optional(accounts::model::PolicyFeature::availableFeature()); };
    services.trackMeetingOpened = [] {};
    services.searchPeople = [](QString) -> QCoro::Task<std::vector<api::OrganizationMember>> { co_return {}; };
    services.loadGroups = []() -> QCoro::Task<std::vector<api::OrganizationGroup>> { co_return {}; };
    foldersPage_ = std::make_unique<FoldersPageModel>(services);
    folderPage_ = std::make_unique<FolderPageModel>(services, folderId_);
    if (detail) folderPage_->setContinuity(store->merge({}, *detail));
    fromLastTime_ = std::make_unique<FromLastTimeModel>(services);
    fromLastTime_->setFolderId(folderId_);
    fromLastTime_->setProvided(true);
    if (summary_ != u"loading") fromLastTime_->setSummary(sampleSummary(summary_));
    upcomingRow_ = std::make_unique<UpcomingFolderRowModel>(services);
    upcomingRow_->setEvent(sampleEvent(series_));
    filingMenu_ = std::make_unique<FolderFilingMenuModel>(services);
    ports_ = std::make_unique<SamplePorts>(recapTargets_);
    services.messages = ports_.get();
    recapChannel_ = std::make_unique<FolderRecapChannelModel>(services, ports_.get(), folderId_);
}

}  // namespace velto::folders::views
