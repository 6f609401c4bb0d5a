#pragma once
// The signed-in user's call-detection settings: the call services not to detect, and whether the
// end of a recorded call offers to stop the recording. Both are kept in the account's preferences
// ("detection.ignored": the sorted text forms of the ignored services; "detection.stopWhenCallEnds")
// and re-read when the signed-in user changes. Main thread only.

#include "accounts/AccountPreferences.h"
#include "core/Preferences.h"
#include "detection/CallServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>

namespace velto::detection {

class CallDetectionPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ignoredSources READ ignoredSources NOTIFY ignoredChanged)
    Q_PROPERTY(bool stopsWhenCallEnds READ stopsWhenCallEnds WRITE setStopsWhenCallEnds NOTIFY
                   stopsWhenCallEndsChanged)

public:
    // One per call service, with the service's case name as its text form.
    enum class Source { googleMeet, zoom, teams, slack, webex, faceTime, discord };
    static constexpr std::array allSources{Source::googleMeet, Source::zoom,     Source::teams,  Source::slack,
                                           Source::webex,      Source::faceTime, Source::discord};
    // "googleMeet", "zoom", "teams", "slack", "webex", "faceTime", "discord".
    static QString rawText(Source source);
    // Exactly one of the seven texts (letter case counts); none otherwise.
    static std::optional<Source> sourceFromText(QStringView text);
    static MeetingService serviceOf(Source source);
    static Source sourceOf(MeetingService service);

    static constexpr const char* ignoredKey = "detection.ignored";
    static constexpr const char* stopWhenCallEndsKey = "detection.stopWhenCallEnds";

    // The account preferences are made over `defaults` (the device's preference store).
    explicit CallDetectionPreferences(core::Preferences& defaults = core::Preferences::shared(), QObject* parent = nullptr);

    // The current user's preferences; none while nobody is signed in.
    [[nodiscard]] const std::optional<accounts::AccountPreferences>& preferences() const { return preferences_; }
    [[nodiscard]] const std::set<Source>& ignored() const { return ignored_; }
    // The ignored services, in the order of allMeetingServices.
    [[nodiscard]] std::set<MeetingService> ignoredServices() const;
    // The text forms of `ignored`, sorted.
    [[nodiscard]] QStringList ignoredSources() const;
    [[nodiscard]] bool stopsWhenCallEnds() const { return stopsWhenCallEnds_; }

    // Points the settings at the signed-in user (none: signed out) and re-reads them; the same
    // user again re-reads nothing.
    void reloadDetectionPreferences(const std::optional<QString>& account);
    // Switches detection of the source on or off and stores the ignored set (signed out: in memory
    // only). Observers hear of it even when nothing changed.
    void setEnabled(bool enabled, Source source);
    // Sets whether a call's end offers to stop and stores it.
    void setStopsWhenCallEnds(bool stops);

signals:
    void preferencesChanged();
    void ignoredChanged();
    void stopsWhenCallEndsChanged();

private:
    void assignIgnored(std::set<Source> ignored);
    void assignStopsWhenCallEnds(bool stops);

    core::Preferences* defaults_;
    std::optional<accounts::AccountPreferences> preferences_;
    std::set<Source> ignored_;
    bool stopsWhenCallEnds_ = true;
};

}  // namespace velto::detection
