// Stopping a recording: the notebook finalized first, the audio take closed, the bounded teardown,
// the end-of-meeting report that turns the live lines into the stored transcript (far end named
// from the speaker timeline, the naming log, "meeting_ended"), storing the finished meeting and
// handing it on (take mixing, meeting times, the meeting's, its recordings' and its diagnostics'
// uploads). Also the discard of a voice note and the in-person report of the stop.
//
// A store that fails is tried once more; failing again, the final transcript is written over the
// lines appended while recording and the meeting is marked for recovery, so nothing is lost.
#include "recorder/RecorderFailures.h"
#include "recorder/MeetingRecorder.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"

#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>

namespace velto::recorder {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::SpeakerID;
using store::model::TranscriptSegment;

namespace {

Q_LOGGING_CATEGORY(lcFinish, "velto.recorder")
Q_LOGGING_CATEGORY(lcNaming, "velto.speakers")

// How a person appears in the log: the speaker-list id of the name, else "r" and its place in the
// call's roster ("r0" when it is not there). Names themselves never reach the log.
QString logLabel(const std::string& name, const std::vector<MeetingSpeaker>& speakers,
                 const std::vector<std::string>& roster) {
    const QString text = QString::fromStdString(name);
    for (const auto& speaker : speakers)
        if (speaker.name == text) return speaker.id;
    const auto it = std::find(roster.begin(), roster.end(), name);
    return QStringLiteral("r%1").arg(it == roster.end() ? 0 : long(it - roster.begin()) + 1);
}

double secondsFrom(const QDateTime& from, const QDateTime& to) { return double(from.msecsTo(to)) / 1000.0; }

// A room speaker still carrying its numbered name: "Speaker " and a positive whole number written
// without leading zeros ("Speaker 03" and "Speaker 0" count as names given).
bool isDefaultRoomSpeakerName(const QString& name) {
    static const QString prefix = QStringLiteral("Speaker ");
    if (!name.startsWith(prefix) || name.size() == prefix.size()) return false;
    const QStringView digits = QStringView(name).mid(prefix.size());
    if (digits.front() == QLatin1Char('0')) return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The end of a task that several others wait for.
class Completion : public QObject {
    Q_OBJECT
public:
    void finish() {
        finished_ = true;
        emit done();
    }
    QCoro::Task<void> wait() {
        if (!finished_) {
            auto ended = qCoro(this, &Completion::done);
            co_await ended;
        }
    }
signals:
    void done();

private:
    bool finished_ = false;
};

// One far-end line named with a timeline, for the naming log.
struct NamingTrace {
    double start = 0;
    double end = 0;  // as the line has it
    speakers::RemoteNaming decision;
    speakers::NamingEvidence evidence;
};

// One entry per steady tile (by name), then one per traced line; names appear only as their labels.
void logNaming(const std::vector<NamingTrace>& traces, const std::map<std::string, double>& steady,
                                const std::vector<std::string>& roster, const std::vector<MeetingSpeaker>& speakers) {
    const auto label = [&](const std::string& name) { return logLabel(name, speakers, roster).toStdString(); };
    for (const auto& [name, share] : steady)
        qCInfo(lcNaming, "steady tile %s: lit through %lld%% of the far end's silence", label(name).c_str(),
               (long long)std::llround(share * 100));
    for (const auto& trace : traces) {
        const QString range = QString::asprintf("%.1f\u2013%.1f", trace.start, trace.end);
        std::string decision;
        if (const auto* named = std::get_if<speakers::Named>(&trace.decision))
            decision = label(named->name) + " " + std::string(speakers::caseName(named->basis));
        else
            decision = "unnamed " + std::string(speakers::caseName(std::get<speakers::Unnamed>(trace.decision).reason));
        qCInfo(lcNaming, "line %s \u2192 %s | %s", qUtf8Printable(range), decision.c_str(),
               trace.evidence.summary(label).c_str());
    }
}

}  // namespace

FinishedMeeting MeetingRecorder::finishedMeeting(const QUuid& id, const QDateTime& startedAt, const QDateTime& end) const {
    FinishedMeeting finished;
    finished.meeting = NewMeeting{id, title_, startedAt, end, transcriberId_, modes_.kind, folderIds_, seriesUid_};
    finished.remoteId = remoteId_;
    return finished;
}

QCoro::Task<void> MeetingRecorder::stop(bool thorough) {
    QPointer<MeetingRecorder> self(this);
    if (stopping_) {
        // A stop in flight sets the state to finishing at once: recording meanwhile means that stop
        // is the tail of the previous recording (its last take sealing), and this one is asked to
        // end the recording begun since, which it does once that tail is done.
        const bool anotherRecording = state_.kind == RecorderState::Kind::recording;
        // Wait for the stop in flight; `stopping_` is reset when it ends.
        auto running = stopping_;
        while (self && self->stopping_ == running) {
            auto pause = core::Clock::system().sleep(std::chrono::milliseconds(20));
            co_await pause;
        }
        if (!self || !anotherRecording) co_return;
        auto again = self->stop(thorough);
        co_await again;
        co_return;
    }
    if (state_.kind != RecorderState::Kind::recording) co_return;
    auto token = std::make_shared<bool>(true);
    stopping_ = token;
    auto body = performStop(thorough);
    co_await body;
    if (self && self->stopping_ == token) self->stopping_.reset();
}

QCoro::Task<void> MeetingRecorder::performStop(bool thorough) {
    QPointer<MeetingRecorder> self(this);
    if (state_.kind != RecorderState::Kind::recording) co_return;
    const QDateTime startedAt = state_.startedAt;
    setState(RecorderState::finishing());

    // The notebook first: when it cannot be finalized the meeting records on, untouched.
    if (meetingId_ && services_.finishing) {
        std::optional<QString> problem;
        try {
            auto finalizing = services_.finishing->finalizeNotebook(noteDraft_, *meetingId_);
            co_await finalizing;
        } catch (...) {
            problem = describeFailure(std::current_exception());
        }
        if (!self) co_return;
        if (problem) {
            setNoteSaveProblem(problem);
            setState(RecorderState::recording(startedAt));
            co_return;
        }
        setNoteSaveProblem(std::nullopt);
    }

    const std::optional<QUuid> idAtStop = meetingId_;
    stopAudioTake();
    const QDateTime end = clock_.now();
    reportInPersonFinished(startedAt, end);
    // A recorder without a stored meeting still stores one, under a new identifier.
    const QUuid id = meetingId_.value_or(QUuid::createUuid());
    setFinishingMeeting(finishedMeeting(id, startedAt, end));

    std::optional<speakers::SpeakerTimeline> timeline;
    if (speakers_) timeline = speakers_->timeline();

    auto teardown = thorough ? tearDown(15, 180) : tearDown(4, 4);
    TeardownCounts counts = co_await teardown;
    if (!self) co_return;

    EndReport report = endOfMeetingReport(timeline, counts, startedAt, end);
    const FinishedMeeting finished = finishedMeeting(id, startedAt, end);
    setMeetingId(std::nullopt);

    std::exception_ptr failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        failure = nullptr;
        try {
            services_.library->claimMeetingForWorkspace(finished, report.segments, report.speakers);
            break;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        const QString reason = describeFailure(failure);
        qCWarning(lcFinish, "The finished meeting could not be stored; it is kept for recovery: %s", qUtf8Printable(reason));
        if (idAtStop) {
            // The row stays unfinished for the recovery at the next launch. The lines appended
            // while recording are stored already; the final transcript (every kept line, the far
            // end named, and those the disk refused while recording) and its speakers are written
            // over them, so nothing lives only in memory.
            try {
                services_.library->keepForRecovery(*idAtStop, report.segments, report.speakers);
                services_.library->keepDiagnostics(report.diagnostics, *idAtStop);
            } catch (...) {
                qCWarning(lcFinish, "The meeting could not be marked for recovery: %s",
                          qUtf8Printable(describeFailure(std::current_exception())));
            }
        }
        setState(RecorderState::failed(core::strings::format("mac.recording.error.finish", {reason})));
        co_return;
    }
    try {
        services_.library->keepDiagnostics(report.diagnostics, id);
    } catch (...) {
        qCWarning(lcFinish, "The meeting's diagnostics could not be kept: %s",
                  qUtf8Printable(describeFailure(std::current_exception())));
    }
    lastFinished_ = id;
    setState(RecorderState::idle());
    micTrack_.reset();
    systemTrack_.reset();

    // Recordings go up only once the last take is sealed.
    const auto latestSealing = sealing_;
    {
        auto sealed = waitForSealing();
        co_await sealed;
    }
    if (!self) co_return;
    if (sealing_ == latestSealing) sealing_.reset();

    const auto finishing = services_.finishing;
    if (!finishing) {
        if (thorough) services_.library->uploadMeetingLater(id);
        co_return;
    }
    std::shared_ptr<Completion> mixing;
    if (idAtStop) {
        mixing = std::make_shared<Completion>();
        [](std::shared_ptr<RecorderFinishing> finishing, QUuid meeting, std::shared_ptr<Completion> done) -> QCoro::Task<void> {
            try {
                auto mixingTakes = finishing->mixPendingTakes(meeting);
                co_await mixingTakes;
            } catch (...) {
            }
            done->finish();
        }(finishing, *idAtStop, mixing);
    }
    [](std::shared_ptr<RecorderFinishing> finishing) -> QCoro::Task<void> {
        try {
            auto reporting = finishing->reportMeetingTimes();
            co_await reporting;
        } catch (...) {
        }
    }(finishing);

    if (thorough) {
        // The uploads run on their own: a stop that waited for the service would hold `stopping`,
        // and a stop of the next recording, begun meanwhile, would only wait for it and do nothing.
        [](std::shared_ptr<RecorderFinishing> finishing, QUuid meeting, std::shared_ptr<Completion> mixing) -> QCoro::Task<void> {
            try {
                auto uploading = finishing->uploadMeeting(meeting);
                co_await uploading;
            } catch (...) {
            }
            try {
                if (mixing) {
                    auto mixed = mixing->wait();
                    co_await mixed;
                }
                auto recordings = finishing->uploadPendingRecordings(meeting, true);
                co_await recordings;
                auto diagnostics = finishing->uploadPendingDiagnostics();
                co_await diagnostics;
            } catch (...) {
            }
        }(finishing, id, mixing);
    } else if (mixing) {
        auto mixed = mixing->wait();
        co_await mixed;
    }
}

QCoro::Task<void> MeetingRecorder::discardVoiceNote() {
    QPointer<MeetingRecorder> self(this);
    if (modes_.kind != RecordingKind::voiceNote) co_return;
    if (state_.kind != RecorderState::Kind::recording && state_.kind != RecorderState::Kind::failed) co_return;
    setDiscardingVoiceNote(true);
    setState(RecorderState::finishing());
    // Readers and a setup begun for the voice note hand nothing more over.
    session_ = QUuid::createUuid();
    for (const auto& slot : slots_) slot->discard();

    stopAudioTake();
    const std::optional<QUuid> remembered = meetingId_;
    setMeetingId(std::nullopt);
    {
        auto teardown = tearDown(0, 0);
        co_await teardown;
    }
    if (!self) co_return;
    {
        auto sealed = waitForSealing();
        co_await sealed;
    }
    if (!self) co_return;
    sealing_.reset();

    if (remembered) {
        std::optional<QString> failure;
        if (services_.finishing) {
            try {
                auto discarding = services_.finishing->discardAbandonedQuickThought(*remembered);
                co_await discarding;
            } catch (...) {
                failure = describeFailure(std::current_exception());
            }
        } else {
            services_.library->deleteUnfinishedMeeting(*remembered);
        }
        if (!self) co_return;
        if (failure) {
            setMeetingId(remembered);
            setState(RecorderState::failed(core::strings::format("mac.recording.error.finish", {*failure})));
            setDiscardingVoiceNote(false);
            co_return;
        }
    }
    lines_.clear();
    emit linesChanged();
    volatile_.clear();
    heldBack_.clear();
    setNoteDraft(QString());
    setFinishingMeeting(std::nullopt);
    micTrack_.reset();
    systemTrack_.reset();
    setState(RecorderState::idle());
    setDiscardingVoiceNote(false);
}

// ---- In-person time

void MeetingRecorder::setInPersonSeconds(double seconds) {
    if (inPersonSeconds_ == seconds) return;
    inPersonSeconds_ = seconds;
    emit inPersonSecondsChanged();
}

void MeetingRecorder::closeInPersonSpan(const QDateTime& end) {
    if (!inPersonSince_) return;
    const double span = std::max(0.0, secondsFrom(*inPersonSince_, end));
    inPersonSince_.reset();
    setInPersonSeconds(inPersonSeconds_ + span);
}

void MeetingRecorder::reportInPersonFinished(const QDateTime& startedAt, const QDateTime& end) {
    closeInPersonSpan(end);
    if (inPersonSeconds_ > 0) {
        const auto named = std::count_if(roomSpeakers_.begin(), roomSpeakers_.end(),
                                         [](const MeetingSpeaker& speaker) { return !isDefaultRoomSpeakerName(speaker.name); });
        diagnostics::analytics::trackInPersonMeetingFinished(diagnostics::analytics::wholeSeconds(secondsFrom(startedAt, end)),
                                                diagnostics::analytics::wholeSeconds(inPersonSeconds_), int64_t(roomSpeakers_.size()),
                                                int64_t(named));
    }
    setInPersonSeconds(0);
}

// ---- Plain setters of this file's fields

void MeetingRecorder::setDiscardingVoiceNote(bool value) {
    if (isDiscardingVoiceNote_ == value) return;
    isDiscardingVoiceNote_ = value;
    emit isDiscardingVoiceNoteChanged();
}

void MeetingRecorder::setFinishingMeeting(std::optional<FinishedMeeting> meeting) {
    if (finishingMeeting_ == meeting) return;
    finishingMeeting_ = std::move(meeting);
    emit finishingMeetingChanged();
}

void MeetingRecorder::setNoteSaveProblem(std::optional<QString> text) {
    if (notices_.noteSaveProblem == text) return;
    notices_.noteSaveProblem = std::move(text);
    emit noteSaveProblemChanged();
}

MeetingRecorder::EndReport MeetingRecorder::endOfMeetingReport(const std::optional<speakers::SpeakerTimeline>& timeline,
                                                               const TeardownCounts& counts, const QDateTime& startedAt,
                                                               const QDateTime& end) {
    dropEchoLines(std::nullopt);
    releaseHeldBackLines();

    std::vector<Line> kept;
    for (const auto& line : lines_)
        if (!line.text.trimmed().isEmpty()) kept.push_back(line);
    std::stable_sort(kept.begin(), kept.end(), [](const Line& a, const Line& b) { return a.start < b.start; });

    EndReport report;
    auto& naming = report.diagnostics.speakers;
    std::set<std::string> local;
    std::map<std::string, double> steady;
    if (timeline) {
        local = localSpeakerNames(*timeline);
        naming.callSeen = !timeline->roster.empty();
        naming.peopleSeen = int64_t(timeline->roster.size());
        naming.localPeople = int64_t(local.size());
        std::vector<speakers::TimeSpan> farEnd;
        for (const auto& line : kept)
            if (line.channel == AudioChannel::system) farEnd.push_back({line.start, std::max(line.start, line.end)});
        steady = timeline->steadyTiles(farEnd, local);
        naming.steadyTiles = int64_t(steady.size());
    }

    std::vector<NamingTrace> traces;
    std::vector<diagnostics::MeetingDiagnostics::FarEndLine> switches;
    int64_t namedCount = 0, nobodyCount = 0, tooLittleCount = 0;
    std::set<QString> roomIds;
    for (const auto& line : kept) {
        TranscriptSegment segment;
        segment.id = line.id;
        segment.start = line.start;
        segment.end = line.end;
        segment.text = line.text;
        segment.channel = line.channel;
        segment.language = line.language ? line.language : std::optional<QString>(language_.rawValue());
        if (line.channel == AudioChannel::microphone) ++naming.microphoneLines;
        if (line.channel == AudioChannel::system) {
            ++naming.farEndLines;
            const double windowEnd = std::max(line.start, line.end);
            std::optional<std::string> speakerId;
            if (!timeline) {
                naming.count(diagnostics::MeetingDiagnostics::NamingOutcome::unnamedNoIndicator);
            } else {
                const auto decision = timeline->attribute(local, steady, line.start, windowEnd);
                traces.push_back({line.start, line.end, decision, timeline->evidence(local, line.start, windowEnd)});
                if (const auto* named = std::get_if<speakers::Named>(&decision)) {
                    using Outcome = diagnostics::MeetingDiagnostics::NamingOutcome;
                    naming.count(named->basis == speakers::NamingBasis::clear   ? Outcome::namedClear
                                 : named->basis == speakers::NamingBasis::close ? Outcome::namedClose
                                                                                : Outcome::namedOnlyOtherPerson);
                    const QString name = QString::fromStdString(named->name);
                    auto found = std::find_if(report.speakers.begin(), report.speakers.end(),
                                              [&](const MeetingSpeaker& s) { return s.name == name; });
                    if (found == report.speakers.end()) {
                        report.speakers.push_back({QStringLiteral("p%1").arg(report.speakers.size() + 1), name, std::nullopt});
                        found = report.speakers.end() - 1;
                    }
                    segment.speaker = SpeakerID{found->id};
                    speakerId = found->id.toStdString();
                    ++namedCount;
                } else {
                    const auto reason = std::get<speakers::Unnamed>(decision).reason;
                    if (reason == speakers::UnnamedReason::tooLittle) {
                        naming.count(diagnostics::MeetingDiagnostics::NamingOutcome::unnamedTooLittle);
                        ++tooLittleCount;
                    } else {
                        naming.count(diagnostics::MeetingDiagnostics::NamingOutcome::unnamedNoIndicator);
                        ++nobodyCount;
                    }
                }
            }
            switches.push_back({line.start, line.end, speakerId});
        }
        if (line.channel == AudioChannel::room && line.speakerId) {
            segment.speaker = SpeakerID{*line.speakerId};
            roomIds.insert(*line.speakerId);
        }
        report.segments.push_back(segment);
    }
    naming.quickSwitches = diagnostics::MeetingDiagnostics::countQuickSwitches(std::move(switches));
    for (const auto& speaker : roomSpeakers_)
        if (roomIds.count(speaker.id)) report.speakers.push_back(speaker);

    if (timeline) {
        logNaming(traces, steady, timeline->roster, report.speakers);
        qCInfo(lcNaming,
               "far-end lines: %lld named (%lld close, %lld the only other person), %lld with nobody's indicator "
               "moving, %lld with too little; %lld quick switches; %lld steady tiles; %lld people seen, %lld taken "
               "as this computer's user",
               (long long)namedCount, (long long)naming.namedClose, (long long)naming.namedOnlyOtherPerson,
               (long long)nobodyCount, (long long)tooLittleCount, (long long)naming.quickSwitches,
               (long long)naming.steadyTiles, (long long)timeline->roster.size(), (long long)local.size());
    }

    report.diagnostics.durationSeconds = std::max<int64_t>(0, std::llround(secondsFrom(startedAt, end)));
    if (counts.performance) report.diagnostics.performance = *counts.performance;
    for (const auto& channel : counts.whisper) {
        diagnostics::MeetingDiagnostics::WhisperChannel section(channel.channel);
        section.gaveUp = channel.gaveUp;
        section.recoveredOnRetry = channel.recoveredOnRetry;
        section.recoveredInOtherLanguage = channel.recoveredInOtherLanguage;
        section.recoveredBySplit = channel.recoveredBySplit;
        section.lostChunks = channel.lostChunks;
        section.lostSpeechSeconds = channel.lostSpeechSeconds;
        section.lostWhileFarEndSpokeChunks = channel.lostWhileFarEndSpokeChunks;
        section.lostWhileFarEndSpokeSeconds = channel.lostWhileFarEndSpokeSeconds;
        section.redecoded = channel.redecoded;
        report.diagnostics.whisper.push_back(section);
    }
    if (counts.echo) {
        report.diagnostics.echo.checks = counts.echo->checks;
        report.diagnostics.echo.medianDbRemoved = counts.echo->medianDbRemoved;
        report.diagnostics.echo.passedThroughSamples = counts.echo->passedThroughSamples;
    }

    std::optional<diagnostics::analytics::MeetingPerformanceTotals> totals;
    if (counts.performance) {
        totals = diagnostics::analytics::MeetingPerformanceTotals{counts.performance->stalls, counts.performance->worstWaitMs,
                                                     counts.performance->lagAverageSeconds,
                                                     counts.performance->lagWorstSeconds, counts.performance->peakMemoryMb};
    }
    diagnostics::analytics::trackMeetingEnded(modes_.kind == RecordingKind::voiceNote ? diagnostics::analytics::RecordingKind::voiceNote
                                                                   : diagnostics::analytics::RecordingKind::meeting,
                                 modes_.policy == Mode::cloud ? diagnostics::analytics::RecordingMode::cloud : diagnostics::analytics::RecordingMode::local,
                                 double(report.diagnostics.durationSeconds), int64_t(report.segments.size()), totals,
                                 std::max(0.0, secondsFrom(end, clock_.now())));
    return report;
}

}  // namespace velto::recorder

#include "MeetingRecorderFinish.moc"
