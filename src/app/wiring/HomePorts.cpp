#include "app/wiring/HomePorts.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "app/wiring/VeltoApp.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "diagnostics/Analytics.h"
#include "folders/WorkspaceMeetings.h"
#include "recorder/MeetingRecorder.h"
#include "core/SerialQueue.h"
#include "ui/home/HomeModel.h"

#include <QPointer>

namespace velto::app::wiring {

namespace {

QCoro::Task<> refreshUpcomingOf(QPointer<detection::calendar::UpcomingMeetings> upcoming) {
    if (!upcoming) co_return;
    auto refreshing = upcoming->refresh();
    co_await refreshing;
}

}  // namespace

std::unique_ptr<ui::home::HomeModel> makeHomeModel(VeltoApp& graph, ui::shell::AppRouter* router) {
    accounts::AccountStore* accounts = &graph.accounts();
    accounts::AssistSettings* assist = &graph.assist();
    recorder::MeetingRecorder* recorder = &graph.recorder();
    detection::calendar::UpcomingMeetings* upcoming = graph.upcoming();
    ui::home::HomeModel::Sources sources;
    sources.library = &graph.library();
    sources.workspaceMeetings = &graph.workspaceMeetings();
    sources.router = router;
    sources.client = &graph.client();
    sources.account = [accounts]() -> std::optional<accounts::model::AccountState> {
        return accounts->isSignedIn() ? accounts->state() : std::nullopt;
    };
    sources.cloudAllowed = [assist] { return !assist->policy().blocksCloudMeetings(); };
    sources.refreshUpcoming = [upcoming] { return refreshUpcomingOf(QPointer<detection::calendar::UpcomingMeetings>(upcoming)); };
    sources.recordingMeetingId = [recorder] { return recorder->meetingId(); };
    sources.trackMeetingOpened = [] { diagnostics::analytics::trackMeetingOpened(diagnostics::analytics::MeetingOpenSource::list); };
    sources.folders = &graph.folderStore();
    sources.upcoming = upcoming;
    detection::prompts::CaptureCoordinator* capture = &graph.capture();
    sources.openSettings = [capture](const QString& category, const QString& anchor) {
        capture->open(detection::prompts::SettingsDestination{category, anchor});
    };
    // The date formats of the first cards are built while the application starts, not on the
    // first frame that shows them.
    static core::SerialQueue formats(QStringLiteral("velto.home.formats"));
    formats.async([locale = sources.locale, zone = sources.zone] { ui::home::prepareFormats(locale, zone); });
    auto model = std::make_unique<ui::home::HomeModel>(std::move(sources));
    QObject::connect(accounts, &accounts::AccountStore::statusChanged, model.get(), &ui::home::HomeModel::accountChanged);
    return model;
}

}  // namespace velto::app::wiring
