// The live transcript lines of a recording and the roster of its room speakers.
//
// Lines keep the order in which they first appeared; a preview is replaced in place until its
// final arrives. Microphone lines that repeat the far end (heard through the loudspeakers) are
// hidden while a matching system line is in flight, held back from the live upload while hidden,
// and dropped once they are found to repeat a final system line.
#include "recorder/MeetingRecorder.h"

#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/MeetingPerformance.h"
#include "speakers/SpeakerName.h"
#include "store/model/Transcript.h"
#include "transcription/EchoFilter.h"
#include "transcription/LiveLines.h"

#include <cmath>

namespace velto::recorder {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::SpeakerID;
using store::model::TranscriptSegment;
using store::model::firstSpeaker;

namespace {

constexpr double echoWindow = 3.0;       // seconds either side of a line
constexpr double previewCheckGap = 0.5;  // between two echo checks of a system preview

double lineEnd(const Line& line) { return std::max(line.start, line.end); }

// Whether `other` overlaps the window of `line` widened by `widen` seconds each side.
bool overlapsWindow(const Line& other, const Line& line, double widen) {
    const double from = line.start - widen;
    const double to = lineEnd(line) + widen;
    return other.start <= to && lineEnd(other) >= from;
}

transcription::EchoFilter::Line echoLine(const Line& line) { return {line.text, line.start, line.end, line.language}; }

QString clientId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<std::string> toStd(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return text->toStdString();
}

}  // namespace

std::vector<Line> MeetingRecorder::visibleLines() const {
    std::vector<Line> shown;
    shown.reserve(lines_.size());
    for (const auto& line : lines_)
        if (!line.isHidden) shown.push_back(line);
    return shown;
}

std::optional<std::size_t> MeetingRecorder::lastIndexOf(const QUuid& id) const {
    for (std::size_t i = lines_.size(); i-- > 0;)
        if (lines_[i].id == id) return i;
    return std::nullopt;
}

void MeetingRecorder::handleUpdate(const transcription::TranscriptUpdate& update, AudioChannel source) {
    const auto key = update.replacementKey(source);
    if (update.isFinal && !update.text.isEmpty() && state_.kind == RecorderState::Kind::recording) {
        const double elapsed = double(state_.startedAt.msecsTo(clock_.now())) / 1000.0;
        diagnostics::MeetingPerformance::shared().recordLine(elapsed - update.end);
    }
    std::vector<transcription::GlossaryTerm> glossary;
    for (const auto& term : services_.engines ? services_.engines->glossaryTerms() : QStringList())
        glossary.push_back({term, {}});
    const QString text = transcription::cleanedUpdateText(update.text, glossary);

    std::optional<std::size_t> target;
    if (auto existing = volatile_.find(key); existing != volatile_.end()) target = lastIndexOf(existing.value());

    // The live transcript's update table decides; what follows keeps the recorder's own lines (the
    // echo checks, the store, the live upload) in step with its decision.
    switch (transcription::decideUpdate(text.isEmpty(), update.isFinal, target.has_value())) {
    case transcription::UpdateAction::drop:
        return;
    case transcription::UpdateAction::remove: {
        const Line removed = lines_[*target];
        lines_.erase(lines_.begin() + long(*target));
        volatile_.remove(key);
        emit linesChanged();
        const bool anyHidden = std::any_of(lines_.begin(), lines_.end(), [](const Line& l) { return l.isHidden; });
        if (removed.channel == AudioChannel::system && anyHidden) {
            dropEchoLines(removed);
            releaseHeldBackLines();
        }
        return;
    }
    case transcription::UpdateAction::replace: {
        const std::size_t i = *target;
        Line& line = lines_[i];
        line.text = text;
        line.start = update.start;
        line.end = update.end;
        line.isFinal = update.isFinal;
        line.language = update.language;
        line.speakerId = update.speaker;
        if (update.isFinal) storeSegment(line);
        emit linesChanged();
        registerRoomSpeaker(update.speaker);
        attributeRemoteSpeaker(i);
        if (update.isFinal) {
            volatile_.remove(key);
            settleLine(i, update);
        } else {
            checkPreviewLine(i);
        }
        return;
    }
    case transcription::UpdateAction::append: {
        Line line{QUuid::createUuid(), update.channel, text, update.start, update.end, update.isFinal, std::nullopt,
                  update.language, update.speaker, false};
        registerRoomSpeaker(update.speaker);
        if (update.isFinal) storeSegment(line);
        lines_.push_back(line);
        emit linesChanged();
        const std::size_t i = lines_.size() - 1;
        attributeRemoteSpeaker(i);
        if (update.isFinal) {
            settleLine(i, update);
        } else {
            volatile_.insert(key, line.id);
            checkPreviewLine(i);
        }
        return;
    }
    }
}

// A preview line is checked against the other channel: a microphone preview for the far end it may
// repeat, a system preview (at most every half second) for the microphone lines that repeat it.
void MeetingRecorder::checkPreviewLine(std::size_t index) {
    if (lines_[index].channel == AudioChannel::microphone) {
        checkPreviewEcho(index);
    } else if (lines_[index].channel == AudioChannel::system) {
        const QDateTime now = clock_.now();
        if (!lastEchoPreview_ || double(lastEchoPreview_->msecsTo(now)) / 1000.0 >= previewCheckGap) {
            lastEchoPreview_ = now;
            const Line preview = lines_[index];
            hideEchoNearPreview(preview);
        }
    }
}

void MeetingRecorder::settleLine(std::size_t index, const transcription::TranscriptUpdate& update) {
    noteChannelLanguage(update);
    const Line settled = lines_[index];
    finalizeLine(settled);
}

void MeetingRecorder::finalizeLine(const Line& line) {
    if (line.channel == AudioChannel::microphone) hideEchoNearPreview(line);
    const auto index = lastIndexOf(line.id);
    if (!index) return;
    const Line current = lines_[*index];
    storeFinalLine(current);
    dropEchoLines(current);
    if (line.channel == AudioChannel::system) {
        releaseHeldBackLines();
        return;
    }
    if (line.channel != AudioChannel::microphone) return;
    for (const auto& other : lines_) {
        if (other.channel == AudioChannel::system && !other.isFinal) {
            for (auto it = volatile_.cbegin(); it != volatile_.cend(); ++it)
                if (it.value() == other.id) return;  // a system preview is still in flight
        }
    }
    for (auto& shown : lines_) {
        if (shown.id != line.id) continue;
        if (!shown.isHidden) return;
        shown.isHidden = false;
        emit linesChanged();
        if (heldBack_.remove(shown.id) && uploader_) uploader_->append(liveLine(shown));
        return;
    }
}

// A line is written to the meeting the moment it becomes final, before the change is published:
// whatever the user has seen as final is in the store should the process die a moment later.
void MeetingRecorder::storeSegment(const Line& line) {
    if (!meetingId_) return;
    TranscriptSegment segment;
    segment.id = line.id;
    segment.start = line.start;
    segment.end = line.end;
    segment.text = line.text;
    segment.channel = line.channel;
    if (line.channel == AudioChannel::room && line.speakerId) segment.speaker = SpeakerID{*line.speakerId};
    segment.language = line.language ? line.language : std::optional<QString>(language_.rawValue());
    services_.library->appendFinalSegment(*meetingId_, segment);
}

// The stored final line goes to the uploader, or is held back while hidden.
void MeetingRecorder::storeFinalLine(const Line& line) {
    if (!meetingId_) return;
    if (line.isHidden) {
        heldBack_.insert(line.id);
    } else if (uploader_) {
        uploader_->append(liveLine(line));
    }
}

void MeetingRecorder::checkPreviewEcho(std::size_t index) {
    if (index >= lines_.size()) return;
    const Line& line = lines_[index];
    if (line.channel != AudioChannel::microphone || line.isFinal) return;
    std::vector<transcription::EchoFilter::Line> heard;
    for (const auto& other : lines_)
        if (other.channel == AudioChannel::system && !other.text.isEmpty() && overlapsWindow(other, line, echoWindow))
            heard.push_back(echoLine(other));
    const bool hidden = !heard.empty() && transcription::EchoFilter::filter(echoLine(line), heard);
    if (lines_[index].isHidden != hidden) {
        lines_[index].isHidden = hidden;
        emit linesChanged();
    }
}

void MeetingRecorder::hideEchoNearPreview(const Line& line) {
    // The newest system preview in flight.
    const Line* preview = nullptr;
    for (std::size_t i = lines_.size(); i-- > 0 && !preview;) {
        const Line& candidate = lines_[i];
        if (candidate.channel != AudioChannel::system || candidate.isFinal) continue;
        for (auto it = volatile_.cbegin(); it != volatile_.cend(); ++it)
            if (it.value() == candidate.id) {
                preview = &candidate;
                break;
            }
    }
    if (!preview) return;
    std::vector<transcription::EchoFilter::Line> heard;
    if (overlapsWindow(*preview, line, 2 * echoWindow)) heard.push_back(echoLine(*preview));
    for (const auto& other : lines_)
        if (other.channel == AudioChannel::system && other.isFinal && overlapsWindow(other, line, 2 * echoWindow))
            heard.push_back(echoLine(other));
    if (heard.empty()) return;
    bool changed = false;
    for (auto& candidate : lines_) {
        if (candidate.channel != AudioChannel::microphone || !candidate.isFinal || candidate.isHidden) continue;
        if (!overlapsWindow(candidate, line, echoWindow)) continue;
        if (transcription::EchoFilter::filter(echoLine(candidate), heard)) {
            candidate.isHidden = true;
            changed = true;
        }
    }
    if (changed) emit linesChanged();
}

void MeetingRecorder::dropEchoLines(const std::optional<Line>& line) {
    // The final system lines sorted by start: each candidate is compared only with those that can
    // overlap its window, found by binary search (the filter ignores the others anyway), so the
    // last pass over a long meeting stays near-linear.
    std::vector<const Line*> heard;
    double longest = 0;
    for (const auto& other : lines_)
        if (other.channel == AudioChannel::system && other.isFinal) {
            heard.push_back(&other);
            longest = std::max(longest, lineEnd(other) - other.start);
        }
    if (heard.empty()) return;
    std::stable_sort(heard.begin(), heard.end(), [](const Line* a, const Line* b) { return a->start < b->start; });
    QSet<QUuid> echoes;
    std::vector<transcription::EchoFilter::Line> near;
    for (const auto& candidate : lines_) {
        if (candidate.channel != AudioChannel::microphone || !candidate.isFinal) continue;
        if (line && !candidate.isHidden && !overlapsWindow(candidate, *line, echoWindow)) continue;
        const double from = candidate.start - echoWindow;
        const double to = lineEnd(candidate) + echoWindow;
        auto first = std::lower_bound(heard.begin(), heard.end(), from - longest,
                                      [](const Line* l, double value) { return l->start < value; });
        near.clear();
        for (auto it = first; it != heard.end() && (*it)->start <= to; ++it)
            if (lineEnd(**it) >= from) near.push_back(echoLine(**it));
        if (!near.empty() && transcription::EchoFilter::filter(echoLine(candidate), near)) echoes.insert(candidate.id);
    }
    if (echoes.isEmpty()) return;
    std::erase_if(lines_, [&](const Line& l) { return echoes.contains(l.id); });
    emit linesChanged();
    if (!meetingId_) return;
    for (const auto& id : echoes) {
        services_.library->deleteSegmentLater(id);
        if (!heldBack_.remove(id) && uploader_) uploader_->remove(clientId(id));
    }
}

void MeetingRecorder::releaseHeldBackLines() {
    bool changed = false;
    for (auto& line : lines_) {
        if (!line.isHidden) continue;
        line.isHidden = false;
        changed = true;
        if (heldBack_.remove(line.id) && uploader_) uploader_->append(liveLine(line));
    }
    if (changed) emit linesChanged();
}

uploads::LiveLine MeetingRecorder::liveLine(const Line& line) const {
    return {clientId(line.id),
            uploads::LiveLine::milliseconds(line.start),
            uploads::LiveLine::milliseconds(lineEnd(line)),
            line.text,
            line.channel,
            line.language ? line.language : std::optional<QString>(language_.rawValue())};
}

std::vector<speakers::TimeSpan> MeetingRecorder::spokenRanges(AudioChannel channel) const {
    std::vector<speakers::TimeSpan> ranges;
    for (const auto& line : lines_)
        if (line.channel == channel && line.isFinal && !line.isHidden) ranges.push_back({line.start, lineEnd(line)});
    return ranges;
}

std::set<std::string> MeetingRecorder::localSpeakerNames(const speakers::SpeakerTimeline& timeline) {
    std::vector<speakers::TimeSpan> microphone;
    std::vector<speakers::TimeSpan> system;
    if (!confirmedLocalSpeaker_) {
        microphone = spokenRanges(AudioChannel::microphone);
        system = spokenRanges(AudioChannel::system);
    }
    auto names = timeline.localNames(toStd(accountName_), microphone, system, toStd(confirmedLocalSpeaker_));
    setConfirmedLocalSpeaker(names.empty() ? std::nullopt
                                           : std::optional<QString>(QString::fromStdString(*names.begin())));
    return names;
}

void MeetingRecorder::setConfirmedLocalSpeaker(std::optional<QString> name) {
    if (confirmedLocalSpeaker_ == name) return;
    confirmedLocalSpeaker_ = std::move(name);
    emit confirmedLocalSpeakerChanged();
}

void MeetingRecorder::nameSystemLine(Line& line, const speakers::SpeakerTimeline& timeline,
                                     const std::set<std::string>& local) {
    auto name = timeline.speaker(local, line.start, lineEnd(line));
    line.speaker = name ? std::optional<QString>(QString::fromStdString(*name)) : std::nullopt;
}

void MeetingRecorder::attributeRemoteSpeaker(std::size_t index) {
    if (index >= lines_.size() || lines_[index].channel != AudioChannel::system || !speakers_) return;
    const speakers::SpeakerTimeline timeline = speakers_->timeline();
    const auto before = confirmedLocalSpeaker_;
    const auto local = localSpeakerNames(timeline);
    const auto previous = lines_;
    if (confirmedLocalSpeaker_ != before) {
        for (auto& line : lines_)
            if (line.channel == AudioChannel::system) nameSystemLine(line, timeline, local);
    } else {
        nameSystemLine(lines_[index], timeline, local);
    }
    if (lines_ != previous) emit linesChanged();
}

void MeetingRecorder::noteChannelLanguage(const transcription::TranscriptUpdate& update) {
    if (!update.language) return;
    auto it = channelLanguages_.find(update.channel);
    if (it != channelLanguages_.end() && it->second == *update.language) return;
    channelLanguages_[update.channel] = *update.language;
    emit channelLanguagesChanged();
}

// ---- Room speakers

void MeetingRecorder::registerRoomSpeaker(const std::optional<QString>& id) {
    if (!id) return;
    const auto number = store::model::RoomSpeaker::number(*id);
    if (!number) return;
    if (firstSpeaker(roomSpeakers_, *id)) return;
    MeetingSpeaker speaker{*id, store::model::SpeakerLabel::numbered(*number), std::nullopt};
    roomSpeakers_.push_back(speaker);
    emit roomSpeakersChanged();
    if (meetingId_) services_.library->saveSpeakersLater(*meetingId_, {speaker});
}

void MeetingRecorder::nameSpeaker(const QString& id, const QString& name) {
    const auto normalized = speakers::normalizedSpeakerName(name, core::strings::text("core.transcript.speaker.me"));
    if (!normalized) return;
    auto it = std::find_if(roomSpeakers_.begin(), roomSpeakers_.end(), [&](const MeetingSpeaker& s) { return s.id == id; });
    if (it == roomSpeakers_.end()) return;
    *it = MeetingSpeaker{id, *normalized, std::nullopt};
    const MeetingSpeaker named = *it;
    emit roomSpeakersChanged();
    diagnostics::analytics::trackMeetingSpeakerNamed(diagnostics::analytics::NamingTiming::live, *normalized == QStringLiteral("Me"));
    if (meetingId_) services_.library->saveSpeakersLater(*meetingId_, {named});
}

std::optional<MeetingSpeaker> MeetingRecorder::roomSpeaker(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    if (const auto* found = firstSpeaker(roomSpeakers_, *id)) return *found;
    return std::nullopt;
}

}  // namespace velto::recorder
