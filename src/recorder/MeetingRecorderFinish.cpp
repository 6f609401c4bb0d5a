// Stopping a recording: the bounded teardown, the end-of-meeting report that turns the live lines
// into the stored transcript, and storing the finished meeting.
//
// A store that fails is tried once more; failing again, the segments appended while recording stay
// and the meeting is marked for recovery, so the transcript is never only in memory.
#include "recorder/MeetingRecorder.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"

#include <algorithm>
#include <cmath>

namespace velto::recorder {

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

QString describeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const RecorderLibraryError& failure) {
        return failure.localizedDescription();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

FinishedMeeting MeetingRecorder::finishedMeeting(const QUuid& id, const QDateTime& startedAt, const QDateTime& end) const {
    FinishedMeeting finished;
    finished.meeting = NewMeeting{id, title_, startedAt, end, transcriberId_, kind_, folderIds_, seriesUid_};
    finished.remoteId = remoteId_;
    return finished;
}

QCoro::Task<void> MeetingRecorder::stop(bool thorough) {
    QPointer<MeetingRecorder> self(this);
    if (stopping_) {
        // Wait for the stop in flight; `stopping_` is reset when it ends.
        auto running = stopping_;
        while (self && self->stopping_ == running) {
            auto pause = Clock::system().sleep(std::chrono::milliseconds(20));
            co_await pause;
        }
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
    const std::optional<QUuid> idAtStop = meetingId_;
    const QDateTime end = clock_.now();

    std::optional<speakers::SpeakerTimeline> timeline;
    if (speakers_) timeline = speakers_->timeline();

    auto teardown = thorough ? tearDown(15, 180) : tearDown(4, 4);
    TeardownCounts counts = co_await teardown;
    if (!self) co_return;

    EndReport report = endOfMeetingReport(timeline, counts, startedAt, end);
    const QUuid id = meetingId_.value_or(QUuid::createUuid());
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
        const QString reason = describeError(failure);
        qCWarning(lcFinish, "The finished meeting could not be stored; it is kept for recovery: %s", qUtf8Printable(reason));
        if (idAtStop) {
            // The segments appended while recording are still stored; keep the row and its
            // diagnostics so the recovery at the next launch finishes and uploads it.
            try {
                services_.library->markForRecovery(*idAtStop);
                services_.library->keepDiagnostics(report.diagnostics, *idAtStop);
            } catch (...) {
                qCWarning(lcFinish, "The meeting could not be marked for recovery: %s",
                          qUtf8Printable(describeError(std::current_exception())));
            }
        }
        setState(RecorderState::failed(strings::format("mac.recording.error.finish", {reason})));
        co_return;
    }
    try {
        services_.library->keepDiagnostics(report.diagnostics, id);
    } catch (...) {
        qCWarning(lcFinish, "The meeting's diagnostics could not be kept: %s",
                  qUtf8Printable(describeError(std::current_exception())));
    }
    lastFinished_ = id;
    setState(RecorderState::idle());
    micTrack_.reset();
    systemTrack_.reset();
    if (thorough) services_.library->uploadMeetingLater(id);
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
        naming.callSeen = true;
        naming.peopleSeen = int64_t(timeline->roster.size());
        naming.localPeople = int64_t(local.size());
        std::vector<speakers::TimeSpan> farEnd;
        for (const auto& line : kept)
            if (line.channel == AudioChannel::system) farEnd.push_back({line.start, std::max(line.start, line.end)});
        steady = timeline->steadyTiles(farEnd, local);
        naming.steadyTiles = int64_t(steady.size());
    }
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
            if (!timeline) {
                ++naming.unnamedNoIndicator;
            } else {
                const auto decision = timeline->attribute(local, steady, line.start, std::max(line.start, line.end));
                if (const auto* named = std::get_if<speakers::Named>(&decision)) {
                    using Outcome = MeetingDiagnostics::NamingOutcome;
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
                } else {
                    const auto reason = std::get<speakers::Unnamed>(decision).reason;
                    naming.count(reason == speakers::UnnamedReason::tooLittle
                                     ? MeetingDiagnostics::NamingOutcome::unnamedTooLittle
                                     : MeetingDiagnostics::NamingOutcome::unnamedNoIndicator);
                }
            }
        }
        if (line.channel == AudioChannel::room && line.speakerId) {
            segment.speaker = SpeakerID{*line.speakerId};
            roomIds.insert(*line.speakerId);
        }
        report.segments.push_back(segment);
    }
    for (const auto& speaker : roomSpeakers_)
        if (roomIds.count(speaker.id)) report.speakers.push_back(speaker);

    if (timeline) {
        for (const auto& [name, share] : steady)
            qCInfo(lcNaming, "steady tile %s: lit through %lld%% of the far end's silence",
                   qUtf8Printable(logLabel(name, report.speakers, timeline->roster)), (long long)std::llround(share * 100));
        const int64_t named = naming.namedClear + naming.namedClose + naming.namedOnlyOtherPerson;
        qCInfo(lcNaming,
               "far-end lines: %lld named (%lld close, %lld the only other person), %lld with nobody's indicator "
               "moving, %lld with too little; %lld quick switches; %lld steady tiles; %lld people seen, %lld taken "
               "as this Mac's user",
               (long long)named, (long long)naming.namedClose, (long long)naming.namedOnlyOtherPerson,
               (long long)naming.unnamedNoIndicator, (long long)naming.unnamedTooLittle, (long long)naming.quickSwitches,
               (long long)naming.steadyTiles, (long long)timeline->roster.size(), (long long)local.size());
    }

    report.diagnostics.durationSeconds = std::max<int64_t>(0, std::llround(secondsFrom(startedAt, end)));
    if (counts.performance) report.diagnostics.performance = *counts.performance;

    std::optional<analytics::MeetingPerformanceTotals> totals;
    if (counts.performance) {
        totals = analytics::MeetingPerformanceTotals{counts.performance->stalls, counts.performance->worstWaitMs,
                                                     counts.performance->lagAverageSeconds,
                                                     counts.performance->lagWorstSeconds, counts.performance->peakMemoryMb};
    }
    analytics::trackMeetingEnded(kind_ == RecordingKind::voiceNote ? analytics::RecordingKind::voiceNote
                                                                   : analytics::RecordingKind::meeting,
                                 mode_ == Mode::cloud ? analytics::RecordingMode::cloud : analytics::RecordingMode::local,
                                 double(report.diagnostics.durationSeconds), int64_t(report.segments.size()), totals,
                                 std::max(0.0, secondsFrom(end, clock_.now())));
    return report;
}

}  // namespace velto::recorder
