#include "ui/shell/CaptureAreaModel.h"

#include "core/Clock.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/shell/ShellController.h"

VELTO_LOGGING_CATEGORY(lcCaptureArea, "velto.shell")

namespace velto::ui::shell {


CaptureAreaModel::CaptureAreaModel(Models models, QObject* parent) : QObject(parent), m_(std::move(models)) {
    if (!m_.clock) m_.clock = &core::Clock::system();
    connect(&timer_, &ui::kit::SecondBeat::timeout, this, &CaptureAreaModel::tick);
    if (auto* r = recorder()) {
        connect(r, &CaptureRecorder::changed, this, [this] {
            emit recorderChanged();
            updateTicking();
            // The recorder changes with every line; while the seconds tick they keep the time, and a
            // change of its own here would draw a frame apart from theirs.
            if (!timer_.isActive() || startedAt() != tickedStart_) tick();
        });
        connect(r, &CaptureRecorder::microphoneLevelChanged, this, &CaptureAreaModel::microphoneLevelChanged);
    }
    if (m_.shell) {
        connect(m_.shell, &ShellController::sidebarCollapsedChanged, this, [this] {
            emit collapsedChanged();
            updateTicking();
        });
        connect(m_.shell->router(), &AppRouter::reduceMotionChanged, this, &CaptureAreaModel::reduceMotionChanged);
    }
    updateTicking();
    tick();
}

CaptureRecorder* CaptureAreaModel::recorder() const { return m_.workspace ? &m_.workspace->recorder() : nullptr; }

QString CaptureAreaModel::elapsedText(const QDateTime& start, const QDateTime& now) {
    const qint64 seconds = start.isValid() && now.isValid() ? std::max<qint64>(0, start.msecsTo(now) / 1000) : 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool CaptureAreaModel::showsCell() const {
    const auto* r = recorder();
    return r && r->isBusy();
}

bool CaptureAreaModel::isVoiceNote() const {
    const auto* r = recorder();
    return r && r->kind() == CaptureRecorder::Kind::voiceNote;
}

QString CaptureAreaModel::title() const {
    return core::strings::text(isVoiceNote() ? "mac.home.capture.voice_note" : "mac.meeting.workspace.meeting_in_progress");
}

QString CaptureAreaModel::statusText() const {
    const auto* r = recorder();
    if (!r) return core::strings::text("mac.home.active.status.transcribing");
    if (r->state() == CaptureRecorder::State::finishing) return core::strings::text("mac.home.active.status.saving");
    if (r->isPaused()) return core::strings::text("mac.home.active.status.listening_off");
    if (r->isPreparingTranscription()) return core::strings::text("mac.home.active.status.preparing");
    return core::strings::text("mac.home.active.status.transcribing");
}

QString CaptureAreaModel::accessibleLabel() const {
    return core::strings::text(isVoiceNote() ? "mac.capture.open_voice" : "mac.capture.open_meeting");
}

bool CaptureAreaModel::processing() const {
    const auto* r = recorder();
    return r && (r->isPreparingTranscription() || r->state() == CaptureRecorder::State::finishing);
}

bool CaptureAreaModel::listening() const {
    const auto* r = recorder();
    return r && !r->isPaused();
}

double CaptureAreaModel::microphoneLevel() const {
    const auto* r = recorder();
    return r ? r->microphoneLevel() : 0;
}

bool CaptureAreaModel::reduceMotion() const { return m_.shell && m_.shell->router()->reduceMotion(); }

bool CaptureAreaModel::collapsed() const { return m_.shell && m_.shell->sidebarCollapsed(); }

void CaptureAreaModel::setViewVisible(bool visible) {
    if (visible == viewVisible_) return;
    viewVisible_ = visible;
    updateTicking();
}

void CaptureAreaModel::updateTicking() {
    const bool run = showsCell() && !collapsed() && viewVisible_;
    if (run == timer_.isActive()) return;
    if (run) {
        tick();
        timer_.start();
    } else {
        timer_.stop();
    }
    emit tickingChanged();
}

QDateTime CaptureAreaModel::startedAt() const { return m_.workspace ? m_.workspace->startedAt() : QDateTime(); }

void CaptureAreaModel::tick() {
    tickedStart_ = startedAt();
    const QString text = m_.workspace ? elapsedText(tickedStart_, m_.clock->now()) : elapsedText({}, {});
    if (text == elapsed_) return;
    elapsed_ = text;
    emit elapsedChanged();
}

void CaptureAreaModel::startMeeting() {
    if (!m_.capture) return;
    // The live page shows the meeting: the floating panel stays out, also once it records.
    if (!m_.capture->startMeeting(std::nullopt, true, std::nullopt, true)) {
        qCInfo(lcCaptureArea, "The meeting start was refused");
        return;
    }
    if (m_.workspace) {
        m_.workspace->dismiss();
        m_.workspace->setOpensOnTranscript(true);
    }
    if (m_.shell) m_.shell->router()->showLiveMeeting();
}

void CaptureAreaModel::startVoiceNote() {
    if (const auto* r = recorder(); r && r->isBusy()) {
        if (m_.workspace) m_.workspace->presentIfCapturing();
        return;
    }
    if (!m_.capture || !m_.capture->startVoiceNote()) return;
    if (m_.workspace) m_.workspace->present();
}

void CaptureAreaModel::openCapture(const QString& kind) {
    if (kind == QLatin1String("voiceNote")) {
        if (m_.workspace) m_.workspace->presentIfCapturing();
        return;
    }
    if (!m_.shell) return;
    m_.shell->setSelection(AppSection::home);
    // As for a start from here: the live page shows the meeting, the floating panel goes out.
    if (m_.capture) m_.capture->keepPanelOut();
    m_.shell->router()->showLiveMeeting();
}

}  // namespace velto::ui::shell
