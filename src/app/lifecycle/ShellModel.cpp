#include "app/lifecycle/ShellModel.h"

#include "accounts/AccountStore.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "store/MeetingLibrary.h"

#include <QLocale>
#include <QVariantMap>

VELTO_LOGGING_CATEGORY(lcShell, "velto.app")

namespace velto::app {

ShellModel::ShellModel(accounts::AccountStore& accounts, store::MeetingLibrary& library,
                       prompts::CaptureCoordinator& capture, QObject* parent)
    : QObject(parent), accounts_(accounts), library_(library), capture_(capture) {
    connect(&accounts_, &accounts::AccountStore::statusChanged, this, &ShellModel::accountChanged);
    connect(&library_, &store::MeetingLibrary::meetingsChanged, this, &ShellModel::meetingsChanged);
    connect(&capture_, &prompts::CaptureCoordinator::openSettingsRequested, this, &ShellModel::takeSettingsRequest);
    if (capture_.recorder)
        connect(capture_.recorder, &prompts::RecorderPort::stateChanged, this, &ShellModel::recordingChanged);
}

QString ShellModel::email() const {
    const auto state = accounts_.state();
    return state ? state->user.email.value_or(QString()) : QString();
}

QString ShellModel::workspace() const {
    const auto state = accounts_.state();
    return state && state->organization ? state->organization->name : QString();
}

QVariantList ShellModel::meetings() const {
    QVariantList list;
    for (const StoredMeeting& meeting : library_.meetings()) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), meeting.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), meeting.title.value_or(strings::text("app.shell.untitled"))},
            {QStringLiteral("when"), QLocale().toString(meeting.startedAt.toLocalTime(), QLocale::ShortFormat)},
        });
    }
    return list;
}

bool ShellModel::recording() const { return capture_.isRecording(); }

void ShellModel::startMeeting() {
    const bool started = capture_.startMeeting(std::nullopt, true, std::nullopt);
    qCInfo(lcShell, "A meeting start was %s", started ? "launched" : "refused");
}

void ShellModel::endMeeting() {
    if (capture_.recorder && capture_.recorder->stateKind() == recorder::RecorderState::Kind::recording)
        capture_.stopMeeting();
}

void ShellModel::showMeetings() { setSection(QStringLiteral("meetings"), {}, {}); }
void ShellModel::openSettings() { capture_.open(std::nullopt); }

void ShellModel::signOut() { auto signingOut = accounts_.signOut(); }

void ShellModel::takeSettingsRequest() {
    const auto taken = prompts::pendingSettingsRequest().take();
    if (!taken) return;
    const auto& destination = *taken;
    qCInfo(lcShell, "Settings open at %s", destination ? qPrintable(destination->category) : "their first page");
    setSection(QStringLiteral("settings"), destination ? destination->category : category_,
               destination && destination->anchor ? *destination->anchor : QString());
}

void ShellModel::setSection(QString section, QString category, QString anchor) {
    if (section_ == section && category_ == category && anchor_ == anchor) return;
    section_ = std::move(section);
    category_ = std::move(category);
    anchor_ = std::move(anchor);
    emit sectionChanged();
}

}  // namespace velto::app
