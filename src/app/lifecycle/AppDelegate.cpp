#include "app/lifecycle/AppDelegate.h"

#include "app/lifecycle/AppLinks.h"
#include "core/Logging.h"
#include "core/Preferences.h"

#include <QPointer>

VELTO_LOGGING_CATEGORY(lcDelegate, "velto.app")

namespace velto::app::lifecycle {

AppAppearance storedAppearance(const core::Preferences& preferences) { return AppAppearance::stored(preferences); }

AppDelegate::AppDelegate(detection::prompts::CaptureCoordinator& capture, QString scheme, const core::Preferences& preferences,
                         Hooks hooks, QObject* parent)
    : QObject(parent), capture_(capture), scheme_(std::move(scheme)), preferences_(preferences),
      hooks_(std::move(hooks)) {}

void AppDelegate::activate() const {
    if (hooks_.activate) hooks_.activate();
}

void AppDelegate::launchFinished() {
    if (hooks_.applyIcon) hooks_.applyIcon();
    capture_.ensurePanel();
    if (hooks_.applyAppearance) hooks_.applyAppearance(storedAppearance(preferences_));
    activate();
}

void AppDelegate::openURLs(const QStringList& links) {
    for (const QString& text : links) {
        const AppLink link = AppLink::parse(text);
        const LinkRoute route = routeOf(link, scheme_);
        if (route == LinkRoute::settings) {
            const auto destination = settingsDestination(link, scheme_);
            capture_.open(detection::prompts::SettingsDestination{destination->category, destination->anchor});
            continue;
        }
        const QUrl& url = link.url;
        if (route == LinkRoute::signIn) {
            // Only the sign-in that waits takes it; without one it is dropped.
            if (!(url.isValid() && hooks_.completeSignIn && hooks_.completeSignIn(url)))
                qCInfo(lcDelegate, "A sign-in link arrived while no sign-in waits; dropped");
            activate();
            continue;
        }
        // The integrations model claims its own callback link (a connect's return from the browser).
        if (hooks_.offerToIntegrations && hooks_.offerToIntegrations(url)) activate();
    }
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate() {
    if (!capture_.recorder || !capture_.recorder->isBusy()) return TerminateReply::terminateNow;
    if (quittingAfterSave_) return TerminateReply::cancel;
    setQuittingAfterSave(true);
    auto saving = saveThenQuit(QPointer<AppDelegate>(this));
    return TerminateReply::cancel;
}

void AppDelegate::requestTerminate() {
    if (applicationShouldTerminate() != TerminateReply::terminateNow) {
        qCInfo(lcDelegate, "Quitting waits for the recording to be saved");
        return;
    }
    if (hooks_.quit) hooks_.quit();
}

void AppDelegate::setQuittingAfterSave(bool value) {
    if (quittingAfterSave_ == value) return;
    quittingAfterSave_ = value;
    emit quittingAfterSaveChanged();
}

QCoro::Task<> AppDelegate::saveThenQuit(QPointer<AppDelegate> self) {
    if (detection::prompts::RecorderPort* recorder = self ? self->capture_.recorder : nullptr) {
        // A start still preparing has nothing to save yet, and a stop leaves it alone: it ends.
        if (recorder->stateKind() == recorder::RecorderState::Kind::preparing) {
            auto ending = recorder->endPreparation();
            co_await ending;
        }
        if (!self) co_return;
        auto stopping = recorder->stop(false);
        co_await stopping;
    }
    if (!self) co_return;
    self->setQuittingAfterSave(false);
    if (self->capture_.isRecording()) {
        qCWarning(lcDelegate, "The recording did not finish; Velto stays open");
        if (self->capture_.openMainWindow) self->capture_.openMainWindow();
        self->activate();
        co_return;
    }
    self->requestTerminate();
}

}  // namespace velto::app::lifecycle
