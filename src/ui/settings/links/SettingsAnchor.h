#pragma once
// The vocabulary of the settings: the categories (one page each) and the anchors (the places on
// the pages that search results, links and buttons elsewhere point to), each anchor owned by one
// category. Every value here is a pure function of the case. Raw values are the link words
// ("call-detection"); lookups by raw value are exact and case-sensitive.
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <vector>

namespace velto::ui::settings::links {

enum class SettingsCategory { account, general, meetings, notes, templates, connections, privacy, workspace, help };

enum class SettingsAnchor {
    startup, appearance, language, shortcuts, transcription, callDetection, livePanel, summaries, templates,
    liveAssist, calendars, meetingStorage, whatLeaves, audio, export_, tools, account, workspace,
    workspaceMembers, ownership, passkeys, session, accounts, deleteAccount, permissions, about
};

struct SettingsCategories {
    // Declaration order.
    static const std::vector<SettingsCategory>& all();
    static QString rawValue(SettingsCategory category);
    static std::optional<SettingsCategory> fromRawValue(const QString& raw);
    // "mac.settings.category." + the raw value.
    static std::string titleKey(SettingsCategory category);
    static QString title(SettingsCategory category);
    // The kit's icon name.
    static QString icon(SettingsCategory category);
};

struct SettingsAnchors {
    // Declaration order, which is also the order of search results.
    static const std::vector<SettingsAnchor>& all();
    static QString rawValue(SettingsAnchor anchor);
    static std::optional<SettingsAnchor> fromRawValue(const QString& raw);
    // The owning category (a fixed table, not derived from the words).
    static SettingsCategory category(SettingsAnchor anchor);
    static const char* titleKey(SettingsAnchor anchor);
    static QString title(SettingsAnchor anchor);
    // Fixed English words; the language entry's are the shipped languages' own names.
    static QStringList keywords(SettingsAnchor anchor);
    // The anchors whose title, category title and keywords match the query, in declaration order.
    static std::vector<SettingsAnchor> matching(const QString& query);
    // The scroll identifier a focus on the anchor scrolls to: the anchor itself, except that the
    // calendars live on the integrations list ("tools").
    static SettingsAnchor scrollTarget(SettingsAnchor anchor);
};

// A request to scroll to and highlight one anchor; every request has a new id, so asking twice
// for the same anchor is a change the page follows again.
struct SettingsFocus {
    SettingsAnchor anchor;
    QUuid id;
    static SettingsFocus request(SettingsAnchor anchor) { return {anchor, QUuid::createUuid()}; }
    bool operator==(const SettingsFocus&) const = default;
};

// What a link, a search hit or a button that leads to a settings group opens: a category with an
// optional anchor (always one of that category's). Without a category it only brings the
// settings forward.
struct SettingsDestination {
    std::optional<SettingsCategory> category;
    std::optional<SettingsAnchor> anchor;
    // The anchor with its own category.
    static SettingsDestination at(SettingsAnchor anchor) { return {SettingsAnchors::category(anchor), anchor}; }
    static SettingsDestination page(SettingsCategory category) { return {category, std::nullopt}; }
    bool operator==(const SettingsDestination&) const = default;
};

}  // namespace velto::ui::settings::links
