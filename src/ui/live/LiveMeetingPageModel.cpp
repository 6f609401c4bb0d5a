#include "ui/live/LiveMeetingPageModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/live/LiveListening.h"
#include "ui/live/LiveSecondTicker.h"
#include "ui/meeting/EditableTitleModel.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcLivePage, "velto.live.page")

namespace velto::ui::live {

using store::model::StoredMeeting;

using StateKind = recorder::RecorderState::Kind;

LiveMeetingLayout LiveMeetingLayout::of(double width, double height) {
    LiveMeetingLayout l;
    l.compact = width < 850;
    l.padding = width < 950 ? 24 : 36;
    l.contentWidth = std::max(width - 2 * l.padding, 1.0);
    const double tall = std::max(height - 222, 400.0);
    l.readingCardHeight = l.compact ? 540 : tall;
    l.askHasWidth = !l.compact;
    l.askWidth = l.compact ? 0 : std::min(std::max(0.357 * l.contentWidth, 300.0), 396.0);
    l.askHeight = l.compact ? 460 : tall;
    return l;
}

QVariantMap LiveMeetingLayout::toMap() const {
    return {{QStringLiteral("compact"), compact},
            {QStringLiteral("padding"), padding},
            {QStringLiteral("contentWidth"), contentWidth},
            {QStringLiteral("readingCardHeight"), readingCardHeight},
            {QStringLiteral("askWidth"), askWidth},
            {QStringLiteral("askHeight"), askHeight},
            {QStringLiteral("askHasWidth"), askHasWidth}};
}

std::optional<LiveCitation::Kind> LiveCitation::kindOf(const QString& raw) {
    if (raw == QLatin1String("noteOverview")) return Kind::noteOverview;
    if (raw == QLatin1String("noteItem")) return Kind::noteItem;
    if (raw == QLatin1String("transcript")) return Kind::transcript;
    return std::nullopt;
}

LiveMeetingPageModel::LiveMeetingPageModel(MeetingWorkspaceModel& workspace, Ports ports, QObject* parent)
    : QObject(parent), workspace_(workspace), ports_(std::move(ports)) {
    using R = recorder::MeetingRecorder;
    auto& recorder = workspace_.recorder();
    connect(&recorder, &R::stateChanged, this, &LiveMeetingPageModel::recorderStateChanged);
    connect(&recorder, &R::meetingIdChanged, this, &LiveMeetingPageModel::meetingIdChanged);
    connect(&recorder, &R::titleChanged, this, &LiveMeetingPageModel::headerChanged);
    connect(&recorder, &R::pausedChanged, this, &LiveMeetingPageModel::badgeChanged);
    connect(&recorder, &R::finishingMeetingChanged, this, &LiveMeetingPageModel::badgeChanged);
    connect(&recorder, &R::noteSaveProblemChanged, this, &LiveMeetingPageModel::noteSaveFailureChanged);
    connect(&workspace_, &MeetingWorkspaceModel::startedAtChanged, this, &LiveMeetingPageModel::badgeChanged);
    connect(&LiveSecondTicker::shared(), &LiveSecondTicker::ticked, this, [this] {
        if (holdsTicker_) emit badgeChanged();
    });
    wasBusy_ = busy();
}

LiveMeetingPageModel::~LiveMeetingPageModel() {
    if (holdsTicker_) LiveSecondTicker::shared().release();
}

bool LiveMeetingPageModel::busy() const { return workspace_.recorder().isBusy(); }

QString LiveMeetingPageModel::sessionIdText() const {
    return sessionId_ ? sessionId_->toString(QUuid::WithoutBraces) : QString();
}

// ---- Reactions

void LiveMeetingPageModel::appear() {
    // A fresh showing: the page's own state starts over.
    setSelectedTab(0);
    setSourceTime(std::nullopt);
    setNotesFocused(false);
    wasBusy_ = busy();
    if (!shown_) {
        shown_ = true;
        emit shownChanged();
    }
    setHasBeenActive(wasBusy_);
    setSessionId(workspace_.recorder().meetingId());
    if (workspace_.opensOnTranscript()) {
        setSelectedTab(1);
        // Without an identifier the flag waits for the identifier's arrival.
        if (sessionId_) workspace_.setOpensOnTranscript(false);
    }
    refreshStored();
    followTicker();
    emit bodyChanged();
}

void LiveMeetingPageModel::disappear() {
    if (!shown_) return;
    shown_ = false;
    emit shownChanged();
    followTicker();
}

void LiveMeetingPageModel::recorderStateChanged() {
    const bool now = busy();
    const bool changed = now != wasBusy_;
    wasBusy_ = now;
    if (shown_ && changed) {
        if (now) setHasBeenActive(true);
        else workspace_.setOpensOnTranscript(false);
    }
    refreshStored();
    followTicker();
    emit stateChanged();
    emit bodyChanged();
    emit headerChanged();
    emit badgeChanged();
}

void LiveMeetingPageModel::meetingIdChanged() {
    const auto& id = workspace_.recorder().meetingId();
    if (!shown_ || !id) return;
    setSessionId(id);
    setSelectedTab(workspace_.opensOnTranscript() ? 1 : 0);
    workspace_.setOpensOnTranscript(false);
    setSourceTime(std::nullopt);
    refreshStored();
}

void LiveMeetingPageModel::setSelectedTab(int tab) {
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    emit selectedTabChanged();
    if (tab != 0) setNotesFocused(false);
    else setSourceTime(std::nullopt);
}

void LiveMeetingPageModel::setNotesFocused(bool focused) {
    if (focused == notesFocused_) return;
    notesFocused_ = focused;
    emit notesFocusedChanged();
}

void LiveMeetingPageModel::setHasBeenActive(bool value) {
    if (value == hasBeenActive_) return;
    hasBeenActive_ = value;
    emit hasBeenActiveChanged();
    emit bodyChanged();
}

void LiveMeetingPageModel::setSessionId(std::optional<QUuid> id) {
    if (id == sessionId_) return;
    sessionId_ = std::move(id);
    emit sessionIdChanged();
}

void LiveMeetingPageModel::setSourceTime(std::optional<double> time) {
    if (time == sourceTime_) return;
    sourceTime_ = time;
    emit sourceTimeChanged();
}

void LiveMeetingPageModel::refreshStored() {
    std::optional<StoredMeeting> next;
    if (sessionId_ && !busy() && ports_.storedMeeting) next = ports_.storedMeeting(*sessionId_);
    stored_ = std::move(next);
    emit headerChanged();
}

// The badge redraws every second while the page shows a busy recorder.
void LiveMeetingPageModel::followTicker() {
    const bool wanted = shown_ && busy();
    if (wanted == holdsTicker_) return;
    holdsTicker_ = wanted;
    wanted ? LiveSecondTicker::shared().hold() : LiveSecondTicker::shared().release();
}

// ---- What the page shows

QString LiveMeetingPageModel::body() const {
    if (busy()) return QStringLiteral("busy");
    return hasBeenActive_ ? QStringLiteral("ended") : QStringLiteral("starting");
}

bool LiveMeetingPageModel::showsFailure() const { return workspace_.recorder().state().kind == StateKind::failed; }

QString LiveMeetingPageModel::failureMessage() const {
    return showsFailure() ? workspace_.recorder().state().message : QString();
}

QString LiveMeetingPageModel::headerTitle() const {
    std::optional<QString> title;
    if (busy()) title = workspace_.recorder().title();
    else if (stored_) title = stored_->title;
    return title.value_or(core::strings::text("mac.home.detail.untitled"));
}

QString LiveMeetingPageModel::currentName() const { return workspace_.recorder().titleText(); }

bool LiveMeetingPageModel::canEditTitle() const { return workspace_.recorder().state().kind == StateKind::recording; }

QString LiveMeetingPageModel::badgeStatus() const {
    const auto& recorder = workspace_.recorder();
    if (recorder.state().kind == StateKind::finishing) return core::strings::text("mac.meeting.live.status_saving");
    if (recorder.isPaused()) return core::strings::text("mac.meeting.live.pause");
    return core::strings::text("mac.meeting.live.progress_badge");
}

qint64 LiveMeetingPageModel::elapsedSeconds() const {
    const auto& finishing = workspace_.recorder().finishingMeeting();
    const QDateTime reference = finishing && workspace_.recorder().isBusy() ? finishing->meeting.endedAt
                                                                            : LiveSecondTicker::shared().now();
    return elapsedSecondsBetween(workspace_.startedAt(), reference);
}

QString LiveMeetingPageModel::elapsedText() const { return minuteSecondText(elapsedSeconds()); }

QString LiveMeetingPageModel::endedTitle() const {
    return core::strings::text(stored_ ? "mac.meeting.live.saved_title" : "mac.meeting.live.ended_title");
}

QString LiveMeetingPageModel::endedBody() const {
    return core::strings::text(stored_ ? "mac.meeting.live.saved_body" : "mac.meeting.live.ended_body");
}

QString LiveMeetingPageModel::noteSaveFailure() const {
    const auto& problem = workspace_.recorder().noteSaveProblem();
    return problem ? core::AppStrings::meetingNotebookSaveFailed(*problem) : QString();
}

// ---- Actions

void LiveMeetingPageModel::togglePause() { toggleListening(workspace_.recorder()); }

void LiveMeetingPageModel::goBack() {
    if (ports_.goBack) ports_.goBack();
}

namespace {
QCoro::Task<void> renameRecording(QPointer<recorder::MeetingRecorder> recorder, QString title,
                                  QPointer<meeting::EditableTitleModel> editor) {
    if (!recorder) co_return;
    std::optional<QString> failure;
    try {
        auto renaming = recorder->rename(title);
        co_await renaming;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!editor) co_return;
    if (failure) {
        qCInfo(lcLivePage, "The meeting could not be renamed");
        editor->failSave(*failure);
    } else {
        editor->finishSave();
    }
}
}  // namespace

void LiveMeetingPageModel::rename(const QString& title, meeting::EditableTitleModel* editor) {
    auto renaming = renameRecording(QPointer<recorder::MeetingRecorder>(&workspace_.recorder()), title,
                                    QPointer<meeting::EditableTitleModel>(editor));
    Q_UNUSED(renaming);
}

void LiveMeetingPageModel::openCited(const LiveCitation& citation, const QString& session) {
    const auto live = workspace_.cloudMeetingId();
    if (live && citation.meetingId == *live && citation.kind == LiveCitation::Kind::transcript) {
        setSelectedTab(1);
        setSourceTime(citation.startMs ? std::optional<double>(*citation.startMs / 1000) : std::nullopt);
        return;
    }
    if (ports_.openCited) ports_.openCited(citation, session);
}

void LiveMeetingPageModel::openCitation(const QString& kind, const QString& meetingId, const QString& segmentId,
                                        double startMs, const QString& session) {
    const auto parsed = LiveCitation::kindOf(kind);
    if (!parsed) {
        qCWarning(lcLivePage, "A citation of an unknown kind was ignored");
        return;
    }
    LiveCitation citation;
    citation.kind = *parsed;
    citation.meetingId = meetingId;
    if (!segmentId.isEmpty()) citation.segmentId = segmentId;
    if (std::isfinite(startMs) && startMs >= 0) citation.startMs = startMs;
    openCited(citation, session);
}

}  // namespace velto::ui::live
