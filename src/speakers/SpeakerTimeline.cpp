#include "speakers/SpeakerTimeline.h"

#include "speakers/SpeakerName.h"

#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velto::speakers {

// ---- spans

SpanList::SpanList(std::initializer_list<TimeSpan> spans) {
    for (const auto& s : spans) {
        tail_.push_back(s);
        ++size_;
    }
}

void SpanList::append(double start, double end) {
    if (!tail_.empty() && start - tail_.back().upper <= 0.8) {
        tail_.back().upper = std::max(end, tail_.back().upper);
        return;
    }
    // The last span always stays in the mutable tail; full chunks before it are frozen and shared.
    if (tail_.size() >= kChunk) {
        const TimeSpan last = tail_.back();
        tail_.pop_back();
        frozen_.push_back(std::make_shared<const std::vector<TimeSpan>>(std::move(tail_)));
        tail_ = {};
        tail_.reserve(kChunk);
        tail_.push_back(last);
    }
    tail_.push_back(TimeSpan{start, end});
    ++size_;
}

std::vector<TimeSpan> SpanList::spans() const {
    std::vector<TimeSpan> out;
    out.reserve(size_);
    forEach([&](const TimeSpan& s) { out.push_back(s); });
    return out;
}

double overlapSeconds(const SpanList& list, double from, double to) {
    double total = 0;
    list.forEach([&](const TimeSpan& s) { total += std::max(0.0, std::min(to, s.upper) - std::max(from, s.lower)); });
    return total;
}

double overlapSeconds(const std::vector<TimeSpan>& list, double from, double to) {
    double total = 0;
    for (const auto& s : list) total += std::max(0.0, std::min(to, s.upper) - std::max(from, s.lower));
    return total;
}

std::vector<TimeSpan> mergedSpans(std::vector<TimeSpan> list) {
    std::stable_sort(list.begin(), list.end(), [](const TimeSpan& a, const TimeSpan& b) { return a.lower < b.lower; });
    std::vector<TimeSpan> out;
    for (const auto& s : list) {
        if (!out.empty() && s.lower <= out.back().upper) {
            out.back().upper = std::max(out.back().upper, s.upper);
        } else {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<TimeSpan> exclusiveSpans(const std::vector<TimeSpan>& list, const std::vector<TimeSpan>& other) {
    std::vector<TimeSpan> widened;
    widened.reserve(list.size());
    for (const auto& s : list) widened.push_back({s.lower - 0.5, s.upper + 0.5});
    const auto a = mergedSpans(std::move(widened));
    const auto b = mergedSpans(other);
    std::vector<TimeSpan> out;
    size_t first = 0;
    for (const auto& span : b) {
        double cursor = span.lower;
        while (first < a.size() && a[first].upper <= span.lower) ++first;
        for (size_t i = first; i < a.size() && a[i].lower < span.upper; ++i) {
            if (a[i].lower > cursor) out.push_back({cursor, a[i].lower});
            cursor = std::max(cursor, a[i].upper);
        }
        if (span.upper > cursor) out.push_back({cursor, span.upper});
    }
    return out;
}

std::string nameKey(const std::string& name) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return foldCaseAndMarks(QString::fromStdString(name))
        .split(whitespace, Qt::SkipEmptyParts)
        .join(QLatin1Char(' '))
        .toStdString();
}

// ---- recording

void SpeakerTimeline::record(const std::vector<std::string>& names, const std::set<std::string>& active,
                             bool byMarker, const std::optional<std::string>& local, bool isMuted, double at,
                             double duration) {
    auto join = [this](const std::string& name) {
        if (std::find(roster.begin(), roster.end(), name) == roster.end()) roster.push_back(name);
    };
    if (local) {
        localParticipant = local;
        join(*local);
    }
    for (const auto& name : names) join(name);
    // Readings run forward from the monitor's start; a negative time is taken as the start.
    at = std::max(at, 0.0);
    const double start = std::max(at - duration, 0.0);
    std::set<std::string> seen;
    for (const auto& name : names) {
        if (!seen.insert(name).second) continue;
        visible[name].append(start, at);
    }
    for (const auto& name : active) activity[name].append(start, at);
    if (byMarker) marked.append(start, at);
    if (isMuted) muted.append(start, at);
}

double SpeakerTimeline::seconds(const std::map<std::string, SpanList>& map, const std::string& name, double from,
                                double to) const {
    auto it = map.find(name);
    return it == map.end() ? 0.0 : overlapSeconds(it->second, from, to);
}

double SpeakerTimeline::litSeconds(const std::string& name, double from, double to) const {
    return seconds(activity, name, from, to);
}

std::vector<std::string> SpeakerTimeline::candidates(const std::set<std::string>& excluded) const {
    std::vector<std::string> out;
    for (const auto& name : roster) {
        if (!excluded.contains(name)) out.push_back(name);
    }
    return out;
}

// ---- naming

std::string_view caseName(NamingBasis basis) {
    switch (basis) {
    case NamingBasis::clear: return "clear";
    case NamingBasis::close: return "close";
    case NamingBasis::onlyOtherPerson: return "onlyOtherPerson";
    }
    return "clear";
}

std::string_view caseName(UnnamedReason reason) {
    return reason == UnnamedReason::noIndicator ? "noIndicator" : "tooLittle";
}

RemoteNaming SpeakerTimeline::attribute(const std::set<std::string>& excluded,
                                        const std::map<std::string, double>& steady, double from, double to) const {
    const double lo = from - 0.5;
    const double hi = to + 0.5;
    const double length = hi - lo;
    // Without knowing which tile is this computer's user, a lit tile may be the user's own: judge
    // only while the microphone was muted through the whole window.
    if (excluded.empty() && overlapSeconds(muted, lo, hi) < length - 0.01) return Unnamed{UnnamedReason::tooLittle};

    struct Score {
        std::string name;
        double raw;
        double adjusted;
    };
    const auto names = candidates(excluded);
    std::vector<Score> scores;
    scores.reserve(names.size());
    for (const auto& name : names) {
        const double raw = seconds(activity, name, lo, hi);
        double adjusted = raw;
        if (auto it = steady.find(name); it != steady.end()) adjusted = std::max(0.0, raw - length * it->second);
        scores.push_back({name, raw, adjusted});
    }
    std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.raw > b.raw; });
    const double threshold = std::max(0.25 * (to - from), 0.3);
    std::vector<Score> contenders;
    for (const auto& s : scores) {
        if (s.raw >= threshold) contenders.push_back(s);
    }
    std::stable_sort(contenders.begin(), contenders.end(),
                     [](const Score& a, const Score& b) { return a.adjusted > b.adjusted; });
    if (contenders.size() == 1) return Named{contenders[0].name, NamingBasis::clear};
    if (contenders.size() >= 2) {
        if (0.6 * contenders[0].adjusted > contenders[1].adjusted) return Named{contenders[0].name, NamingBasis::clear};
        return Unnamed{UnnamedReason::tooLittle};
    }
    if (roster.size() >= 2 && names.size() == 1) return Named{names[0], NamingBasis::onlyOtherPerson};
    if (names.empty()) return Unnamed{UnnamedReason::noIndicator};
    return Unnamed{scores.front().raw > 0 ? UnnamedReason::tooLittle : UnnamedReason::noIndicator};
}

std::optional<std::string> SpeakerTimeline::speaker(const std::set<std::string>& excluded, double from,
                                                    double to) const {
    const auto verdict = attribute(excluded, {}, from, to);
    if (const auto* named = std::get_if<Named>(&verdict)) return named->name;
    return std::nullopt;
}

NamingEvidence SpeakerTimeline::evidence(const std::set<std::string>& excluded, double from, double to) const {
    const double lo = from - 0.5;
    const double hi = to + 0.5;
    const double length = hi - lo;
    const double earlierFrom = std::max(from - 30, 0.0);
    const double earlierTo = std::max(from, 0.0);
    const double earlier = earlierTo - earlierFrom;
    NamingEvidence out;
    const auto names = candidates(excluded);
    for (const auto& name : names) {
        const double lit = seconds(activity, name, lo, hi);
        if (lit > 0) {
            const double before = earlier > 0 ? seconds(activity, name, earlierFrom, earlierTo) / earlier : 0.0;
            out.lit.push_back({name, lit, before});
        }
        if (seconds(visible, name, lo, hi) > 0) out.onScreen.push_back(name);
    }
    std::stable_sort(out.lit.begin(), out.lit.end(),
                     [](const NamingEvidence::Lit& a, const NamingEvidence::Lit& b) { return a.seconds > b.seconds; });
    out.farEnd = static_cast<int64_t>(names.size());
    out.byMarker = overlapSeconds(marked, lo, hi) >= 0.5 * length;
    return out;
}

std::string NamingEvidence::Lit::summary(const std::function<std::string(const std::string&)>& render) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %.1fs (before %lld%%)", seconds,
                  static_cast<long long>(std::round(before * 100)));
    return render(name) + buffer;
}

std::string NamingEvidence::summary(const std::function<std::string(const std::string&)>& render) const {
    std::string out = "lit ";
    if (lit.empty()) {
        out += "none";
    } else {
        for (size_t i = 0; i < lit.size() && i < 3; ++i) {
            if (i > 0) out += ", ";
            out += lit[i].summary(render);
        }
    }
    out += " | on screen " + std::to_string(onScreen.size()) + " of " + std::to_string(farEnd) + ": ";
    for (size_t i = 0; i < onScreen.size(); ++i) {
        if (i > 0) out += " ";
        out += render(onScreen[i]);
    }
    out += " | ";
    out += byMarker ? "by marker" : "by change";
    return out;
}

// ---- this computer's user and steady tiles

std::set<std::string> SpeakerTimeline::localNames(const std::optional<std::string>& accountName,
                                                  const std::vector<TimeSpan>& microphoneSpans,
                                                  const std::vector<TimeSpan>& farEndSpans,
                                                  const std::optional<std::string>& confirmed) const {
    if (localParticipant) return {*localParticipant};
    if (accountName) {
        const auto key = nameKey(*accountName);
        if (!key.empty()) {
            std::vector<std::string> matches;
            for (const auto& name : roster) {
                if (nameKey(name) == key) matches.push_back(name);
            }
            if (matches.size() == 1) return {matches[0]};
        }
    }
    if (confirmed && std::find(roster.begin(), roster.end(), *confirmed) != roster.end()) return {*confirmed};
    if (roster.size() >= 2 && !microphoneSpans.empty() && !farEndSpans.empty()) {
        const auto microphoneOnly = exclusiveSpans(farEndSpans, microphoneSpans);
        const auto farOnly = exclusiveSpans(microphoneSpans, farEndSpans);
        auto litIn = [this](const std::string& name, const std::vector<TimeSpan>& pieces) {
            double total = 0;
            for (const auto& p : pieces) total += litSeconds(name, p.lower, p.upper);
            return total;
        };
        struct Lit {
            double m;
            double f;
        };
        std::vector<Lit> lit;
        lit.reserve(roster.size());
        std::vector<size_t> picks;
        for (size_t i = 0; i < roster.size(); ++i) {
            lit.push_back({litIn(roster[i], microphoneOnly), litIn(roster[i], farOnly)});
            if (lit[i].m >= 2 && 2 * lit[i].f < lit[i].m) picks.push_back(i);
        }
        if (picks.size() == 1) {
            for (size_t i = 0; i < roster.size(); ++i) {
                if (i != picks[0] && lit[i].f >= 1 && lit[i].m < lit[i].f) return {roster[picks[0]]};
            }
        }
    }
    return {};
}

std::map<std::string, double> SpeakerTimeline::steadyTiles(const std::vector<TimeSpan>& farEndSpans,
                                                           const std::set<std::string>& excluded) const {
    std::vector<TimeSpan> widened;
    widened.reserve(farEndSpans.size());
    for (const auto& s : farEndSpans) widened.push_back({s.lower - 0.5, s.upper + 0.5});
    const auto far = mergedSpans(std::move(widened));
    auto outsideFar = [&far](const SpanList& list) {
        double total = 0;
        list.forEach([&](const TimeSpan& s) { total += s.upper - s.lower; });
        for (const auto& f : far) total -= overlapSeconds(list, f.lower, f.upper);
        return total;
    };
    std::map<std::string, double> out;
    for (const auto& name : candidates(excluded)) {
        auto shown = visible.find(name);
        if (shown == visible.end()) continue;
        const double silenceShown = outsideFar(shown->second);
        if (silenceShown < 30) continue;
        auto lit = activity.find(name);
        const double silenceLit = lit == activity.end() ? 0.0 : outsideFar(lit->second);
        const double share = silenceLit / silenceShown;
        if (share < 0.5) continue;
        out[name] = std::min(share, 1.0);
    }
    return out;
}

}  // namespace velto::speakers
