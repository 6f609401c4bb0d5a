#include "detection/CallDetectionPreferences.h"

#include <algorithm>

namespace velto::detection {

QString CallDetectionPreferences::rawText(Source source) {
    switch (source) {
    case Source::googleMeet: return QStringLiteral("googleMeet");
    case Source::zoom: return QStringLiteral("zoom");
    case Source::teams: return QStringLiteral("teams");
    case Source::slack: return QStringLiteral("slack");
    case Source::webex: return QStringLiteral("webex");
    case Source::faceTime: return QStringLiteral("faceTime");
    case Source::discord: return QStringLiteral("discord");
    }
    return {};
}

std::optional<CallDetectionPreferences::Source> CallDetectionPreferences::sourceFromText(QStringView text) {
    for (auto source : allSources)
        if (rawText(source) == text) return source;
    return std::nullopt;
}

MeetingService CallDetectionPreferences::serviceOf(Source source) {
    switch (source) {
    case Source::googleMeet: return MeetingService::googleMeet;
    case Source::zoom: return MeetingService::zoom;
    case Source::teams: return MeetingService::teams;
    case Source::slack: return MeetingService::slack;
    case Source::webex: return MeetingService::webex;
    case Source::faceTime: return MeetingService::faceTime;
    case Source::discord: return MeetingService::discord;
    }
    return MeetingService::googleMeet;
}

CallDetectionPreferences::Source CallDetectionPreferences::sourceOf(MeetingService service) {
    for (auto source : allSources)
        if (serviceOf(source) == service) return source;
    return Source::googleMeet;
}

CallDetectionPreferences::CallDetectionPreferences(core::Preferences& defaults, QObject* parent)
    : QObject(parent), defaults_(&defaults) {}

std::set<MeetingService> CallDetectionPreferences::ignoredServices() const {
    std::set<MeetingService> out;
    for (auto service : allMeetingServices)
        if (ignored_.contains(sourceOf(service))) out.insert(service);
    return out;
}

QStringList CallDetectionPreferences::ignoredSources() const {
    QStringList out;
    for (auto source : ignored_) out << rawText(source);
    std::sort(out.begin(), out.end());
    return out;
}

void CallDetectionPreferences::reloadDetectionPreferences(const std::optional<QString>& account) {
    if (preferences_ && account && preferences_->account() == *account) return;
    if (!preferences_ && !account) return;
    if (account) {
        preferences_.emplace(*account, *defaults_);
    } else {
        preferences_.reset();
    }
    emit preferencesChanged();

    std::set<Source> ignored;
    bool stops = true;
    if (preferences_) {
        if (auto stored = preferences_->strings(ignoredKey)) {
            for (const auto& text : *stored)
                if (auto source = sourceFromText(text)) ignored.insert(*source);
        }
        stops = preferences_->boolean(stopWhenCallEndsKey).value_or(true);
    }
    assignIgnored(std::move(ignored));
    assignStopsWhenCallEnds(stops);
}

void CallDetectionPreferences::setEnabled(bool enabled, Source source) {
    if (enabled) {
        ignored_.erase(source);
    } else {
        ignored_.insert(source);
    }
    emit ignoredChanged();
    if (preferences_) preferences_->setStrings(ignoredSources(), ignoredKey);
}

void CallDetectionPreferences::setStopsWhenCallEnds(bool stops) {
    assignStopsWhenCallEnds(stops);
    if (preferences_) preferences_->setBool(stops, stopWhenCallEndsKey);
}

void CallDetectionPreferences::assignIgnored(std::set<Source> ignored) {
    if (ignored == ignored_) return;
    ignored_ = std::move(ignored);
    emit ignoredChanged();
}

void CallDetectionPreferences::assignStopsWhenCallEnds(bool stops) {
    if (stops == stopsWhenCallEnds_) return;
    stopsWhenCallEnds_ = stops;
    emit stopsWhenCallEndsChanged();
}

}  // namespace velto::detection
