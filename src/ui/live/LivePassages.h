#pragma once
// The passages every live transcript shows: the display lines grouped by who speaks, pauses and
// length. makeLivePassages keeps only the last `limit` passages (all without a limit), the first
// kept one always starting a turn and the last one always ending one; recentLivePassages keeps
// the last 150 and reports how long the grouping took to the meeting performance watch.

#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/transcript/Passage.h"
#include "ui/transcript/PassageListModel.h"

#include <optional>
#include <vector>

namespace velto::ui::live {

using LivePassage = transcript::Passage<MeetingWorkspaceModel::Line>;

inline constexpr size_t recentPassageLimit = 150;

std::vector<LivePassage> makeLivePassages(const std::vector<MeetingWorkspaceModel::Line>& lines,
                                          std::optional<size_t> limit = std::nullopt);
std::vector<LivePassage> recentLivePassages(const std::vector<MeetingWorkspaceModel::Line>& lines);

// The row a live bubble draws: time rounded to whole seconds, the name button's voice, the
// text's direction.
transcript::PassageRow livePassageRow(const LivePassage& passage);

}  // namespace velto::ui::live
