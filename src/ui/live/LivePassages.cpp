#include "ui/live/LivePassages.h"

#include "diagnostics/MeetingPerformance.h"
#include "transcription/LanguageScript.h"

#include <chrono>
#include <cmath>

namespace velto::ui::live {

std::vector<LivePassage> makeLivePassages(const std::vector<MeetingWorkspaceModel::Line>& lines,
                                          std::optional<size_t> limit) {
    return LivePassage::group(lines, limit);
}

std::vector<LivePassage> recentLivePassages(const std::vector<MeetingWorkspaceModel::Line>& lines) {
    const auto begin = std::chrono::steady_clock::now();
    auto passages = makeLivePassages(lines, recentPassageLimit);
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    const double milliseconds = double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e6;
    diagnostics::MeetingPerformance::shared().recordListBuild(int64_t(lines.size()), milliseconds);
    return passages;
}

transcript::PassageRow livePassageRow(const LivePassage& p) {
    transcript::PassageRow row;
    row.id = p.id();
    row.text = p.text;
    row.isFinal = p.isFinal;
    row.presentationKey = p.presentationKey();
    row.speakerName = p.first.speaker;
    row.speakerId = p.first.speakerId.value_or(QString());
    row.isMe = p.first.isMe;
    row.startsTurn = p.startsTurn;
    row.endsTurn = p.endsTurn;
    row.time = transcript::elapsedText(std::round(p.first.start));
    row.isUnnamedVoice = p.first.isUnnamedVoice && p.first.speakerId.has_value();
    const auto script = transcription::LanguageScript::detect(p.text);
    row.isRightToLeft = script && script->isRightToLeft();
    return row;
}

}  // namespace velto::ui::live
