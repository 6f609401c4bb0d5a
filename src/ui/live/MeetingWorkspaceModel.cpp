#include "ui/live/MeetingWorkspaceModel.h"

#include "core/Strings.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <QTimer>

namespace velto::ui::live {

using store::model::AudioChannel;

using StateKind = recorder::RecorderState::Kind;

QString MeetingWorkspaceModel::Line::passageKey() const {
    return transcript::joinKey({speaker, speakerId.value_or(QString()), language.value_or(QString())});
}

QString MeetingWorkspaceModel::Line::turnKey() const {
    return transcript::joinKey({transcript::boolKey(isMe), speaker, speakerId.value_or(QString())});
}

MeetingWorkspaceModel::MeetingWorkspaceModel(recorder::MeetingRecorder& recorder, std::function<void()> endMeeting,
                                             QObject* parent)
    : QObject(parent), recorder_(recorder), endMeeting_(std::move(endMeeting)), lineModel_(new LiveLineListModel(this)) {
    using R = recorder::MeetingRecorder;
    connect(&recorder_, &R::stateChanged, this, &MeetingWorkspaceModel::isPresentedChanged);
    for (auto input : {&R::stateChanged, &R::finishingMeetingChanged})
        connect(&recorder_, input, this, &MeetingWorkspaceModel::startedAtChanged);
    for (auto input : {&R::stateChanged, &R::modeChanged, &R::remoteIdChanged})
        connect(&recorder_, input, this, &MeetingWorkspaceModel::cloudMeetingIdChanged);
    for (auto input : {&R::stateChanged, &R::pausedChanged, &R::audioTakeChanged})
        connect(&recorder_, input, this, &MeetingWorkspaceModel::canToggleAudioTakeChanged);
    connect(&recorder_, &R::noteDraftChanged, this, &MeetingWorkspaceModel::noteDraftChanged);
    for (auto input : {&R::linesChanged, &R::roomSpeakersChanged})
        connect(&recorder_, input, this, [this] { linesOnBeat_.request(); });
    watchState();
    refreshLines();
}

MeetingWorkspaceModel::~MeetingWorkspaceModel() = default;

// Every change of the recorder's state is looked at on a later turn of the main loop; a return
// to idle hides the capture, so that the next one starts hidden.
void MeetingWorkspaceModel::watchState() {
    connect(&recorder_, &recorder::MeetingRecorder::stateChanged, this, [this] {
        QTimer::singleShot(0, this, [self = QPointer<MeetingWorkspaceModel>(this)] {
            if (!self) return;
            if (self->recorder_.state().kind == StateKind::idle) self->dismiss();
        });
    });
}

void MeetingWorkspaceModel::setWantsPresented(bool value) {
    if (value == wantsPresented_) return;
    wantsPresented_ = value;
    emit wantsPresentedChanged();
    emit isPresentedChanged();
}

void MeetingWorkspaceModel::setTranscriptExpanded(bool value) {
    if (value == isTranscriptExpanded_) return;
    isTranscriptExpanded_ = value;
    emit isTranscriptExpandedChanged();
}

void MeetingWorkspaceModel::setOpensOnTranscript(bool value) {
    if (value == opensOnTranscript_) return;
    opensOnTranscript_ = value;
    emit opensOnTranscriptChanged();
}

void MeetingWorkspaceModel::present() {
    setTranscriptExpanded(false);
    setWantsPresented(true);
}

void MeetingWorkspaceModel::presentIfCapturing() {
    const auto kind = recorder_.state().kind;
    if (kind == StateKind::recording || kind == StateKind::preparing || kind == StateKind::finishing)
        setWantsPresented(true);
}

void MeetingWorkspaceModel::dismiss() {
    setWantsPresented(false);
    setTranscriptExpanded(false);
}

bool MeetingWorkspaceModel::isPresented() const {
    return wantsPresented_ && recorder_.state().kind != StateKind::idle;
}

QDateTime MeetingWorkspaceModel::startedAt() const {
    if (recorder_.state().kind == StateKind::recording) return recorder_.state().startedAt;
    if (const auto& finishing = recorder_.finishingMeeting()) return finishing->meeting.startedAt;
    return QDateTime::currentDateTime();
}

std::optional<QString> MeetingWorkspaceModel::cloudMeetingId() const {
    if (recorder_.mode() != recorder::MeetingRecorder::Mode::cloud) return std::nullopt;
    return recorder_.remoteId();
}

bool MeetingWorkspaceModel::canToggleAudioTake() const {
    if (recorder_.state().kind != StateKind::recording) return false;
    return !recorder_.isPaused() || recorder_.audioTake().has_value();
}

void MeetingWorkspaceModel::toggleAudioTake() {
    if (!canToggleAudioTake()) return;
    if (recorder_.audioTake()) recorder_.stopAudioTake();
    else recorder_.startAudioTake();
}

void MeetingWorkspaceModel::end() {
    const auto kind = recorder_.state().kind;
    if (kind == StateKind::recording) {
        if (endMeeting_) endMeeting_();
    } else if (kind == StateKind::failed) {
        dismiss();
    }
}

void MeetingWorkspaceModel::setLanguage(const QString& code) {
    setLanguage(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

void MeetingWorkspaceModel::setLanguage(std::optional<QString> code) {
    recorder_.setForcedLanguage(code);
    // A copy: a transcriber told of the language may not change the list under the loop.
    const auto transcribers = recorder_.transcribers();
    for (const auto& transcriber : transcribers)
        if (transcriber) transcriber->forceLanguage(code);
}

void MeetingWorkspaceModel::finish() {
    auto running = [](QPointer<MeetingWorkspaceModel> self) -> QCoro::Task<void> {
        if (!self) co_return;
        auto task = self->finishing();
        co_await task;
    };
    auto detached = running(QPointer<MeetingWorkspaceModel>(this));
    Q_UNUSED(detached);
}

QCoro::Task<void> MeetingWorkspaceModel::finishing() {
    auto discarding = recorder_.discardVoiceNote();
    co_await discarding;
}

void MeetingWorkspaceModel::setInPerson(bool enabled) {
    auto switching = recorder_.setInPerson(enabled);
    Q_UNUSED(switching);
}

void MeetingWorkspaceModel::nameSpeaker(const QString& voiceId, const QString& name) {
    recorder_.nameSpeaker(voiceId, name);
}

MeetingWorkspaceModel::Line MeetingWorkspaceModel::makeLine(const recorder::Line& line) const {
    Line out;
    out.id = line.id;
    out.text = line.text;
    out.isFinal = line.isFinal;
    out.start = line.start;
    out.end = line.end;
    out.language = line.language;
    const QString you = core::strings::text("mac.transcript.speaker.you");
    const QString others = core::strings::text("mac.transcript.speaker.others");
    switch (line.channel) {
    case AudioChannel::microphone:
        out.speaker = you;
        out.isMe = true;
        break;
    case AudioChannel::system:
        out.speaker = line.speaker.value_or(others);
        break;
    case AudioChannel::room: {
        out.speakerId = line.speakerId;
        const auto speaker = recorder_.roomSpeaker(line.speakerId);
        if (!speaker) {
            out.speaker = others;
            break;
        }
        if (speaker->name == store::model::SpeakerLabel::meDefault) {
            out.speaker = you;
            out.isMe = true;
        } else {
            out.speaker = store::model::SpeakerLabel::localizedName(speaker->name);
        }
        const auto number = line.speakerId ? store::model::RoomSpeaker::number(*line.speakerId) : std::nullopt;
        out.isUnnamedVoice = number && speaker->name == store::model::SpeakerLabel::numbered(*number);
        break;
    }
    }
    return out;
}

void MeetingWorkspaceModel::refreshLines() {
    std::vector<Line> next;
    const auto& all = recorder_.lines();
    next.reserve(all.size());
    for (const auto& line : all)
        if (!line.isHidden) next.push_back(makeLine(line));
    if (next == lines_) return;
    lines_ = std::move(next);
    lineModel_->reset(lines_);
    emit linesChanged();
}

QString MeetingWorkspaceModel::latestLine() const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (!it->isFinal || it->text.trimmed().isEmpty()) continue;
        return it->speaker.isEmpty() ? it->text.trimmed() : it->speaker + QStringLiteral(": ") + it->text.trimmed();
    }
    return {};
}

// ---- The lines as a list

int LiveLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant LiveLineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const auto& l = lines_[size_t(index.row())];
    switch (role) {
    case IdRole: return l.id.toString(QUuid::WithoutBraces);
    case SpeakerRole: return l.speaker;
    case TextRole: return l.text;
    case IsMeRole: return l.isMe;
    case IsFinalRole: return l.isFinal;
    case StartRole: return l.start;
    case EndRole: return l.end;
    case LanguageRole: return l.language.value_or(QString());
    case SpeakerIdRole: return l.speakerId.value_or(QString());
    case IsUnnamedVoiceRole: return l.isUnnamedVoice;
    default: return {};
    }
}

QHash<int, QByteArray> LiveLineListModel::roleNames() const {
    return {{IdRole, "lineId"},       {SpeakerRole, "speaker"},   {TextRole, "text"},
            {IsMeRole, "isMe"},       {IsFinalRole, "isFinal"},   {StartRole, "start"},
            {EndRole, "end"},         {LanguageRole, "language"}, {SpeakerIdRole, "speakerId"},
            {IsUnnamedVoiceRole, "isUnnamedVoice"}};
}

void LiveLineListModel::reset(std::vector<MeetingWorkspaceModel::Line> lines) {
    const bool counted = lines.size() != lines_.size();
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
    if (counted) emit countChanged();
}

}  // namespace velto::ui::live
