#pragma once
// The places in the settings that can be searched for and linked to, each owned by one settings
// category, with their titles and search words, and the search over them. Categories are named by
// their link words ("account", "general", …).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto::ui::shell {

enum class SettingsAnchor {
    startup, appearance, language, shortcuts, transcription, callDetection, livePanel, summaries, templates,
    liveAssist, calendars, meetingStorage, whatLeaves, audio, export_, tools, account, workspace,
    workspaceMembers, ownership, passkeys, session, accounts, deleteAccount, permissions, about
};

struct SettingsAnchors {
    // Declaration order, which is also the order of search results.
    static const std::vector<SettingsAnchor>& all();
    // The link word ("call-detection"); lookups are exact and case-sensitive.
    static QString rawValue(SettingsAnchor anchor);
    static std::optional<SettingsAnchor> fromRawValue(const QString& raw);
    // The owning category's link word (a fixed table).
    static QString category(SettingsAnchor anchor);
    static const char* titleKey(SettingsAnchor anchor);
    static QString title(SettingsAnchor anchor);
    // Fixed English words; the language entry's are the shipped languages' own names.
    static QStringList keywords(SettingsAnchor anchor);
    // The anchors whose title, category title and keywords match the query, in declaration order.
    static std::vector<SettingsAnchor> matching(const QString& query);
};

struct SettingsCategoryTexts {
    // "mac.settings.category.<word>", localized.
    static QString title(const QString& category);
    // The icon's symbol name; empty for an unknown category.
    static QString icon(const QString& category);
};

}  // namespace velto::ui::shell
