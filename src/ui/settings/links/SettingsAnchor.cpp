#include "ui/settings/links/SettingsAnchor.h"

#include "api/AppLanguage.h"
#include "core/Strings.h"
#include "ui/shell/search/SettingsSearch.h"

namespace velto::ui::settings::links {

namespace {
struct AnchorRow {
    SettingsAnchor anchor;
    const char* raw;
    SettingsCategory category;
    const char* titleKey;
    std::vector<const char*> keywords;
};

const std::vector<AnchorRow>& anchorRows() {
    using A = SettingsAnchor;
    using C = SettingsCategory;
    static const std::vector<AnchorRow> rows = {
        {A::startup, "startup", C::general, "mac.settings.anchor.startup", {"login", "launch", "open"}},
        {A::appearance, "appearance", C::general, "mac.settings.anchor.appearance", {"dark", "light", "theme", "mode", "colour", "color"}},
        {A::language, "language", C::general, "mac.settings.anchor.language", {}},
        {A::shortcuts, "shortcuts", C::general, "mac.settings.anchor.shortcuts", {"keyboard", "hotkey", "shortcut"}},
        {A::transcription, "transcription", C::meetings, "mac.settings.anchor.transcription",
         {"model", "standard", "enhanced", "whisper", "download", "language"}},
        {A::callDetection, "call-detection", C::meetings, "mac.settings.anchor.call_detection",
         {"detect", "prompt", "offer", "ignore", "zoom", "meet", "teams", "webex", "facetime", "discord", "browser"}},
        {A::livePanel, "live-panel", C::general, "mac.settings.anchor.live_panel", {"panel", "floating", "screen share", "hide", "corner"}},
        {A::summaries, "summaries", C::notes, "mac.settings.anchor.summaries", {"summary", "notes", "recap", "automatic"}},
        {A::templates, "templates", C::templates, "mac.settings.anchor.templates",
         {"template", "format", "sections", "one-to-one", "1:1", "client call", "project update"}},
        {A::liveAssist, "live-assist", C::notes, "mac.settings.anchor.live_assist", {"assist", "ask", "question", "screen", "screenshot"}},
        {A::calendars, "calendars", C::connections, "mac.settings.anchor.calendars",
         {"calendar", "google", "outlook", "reminder", "notification", "up next"}},
        {A::meetingStorage, "meeting-storage", C::privacy, "mac.settings.anchor.meeting_storage",
         {"cloud", "local", "sync", "offline", "keep", "store"}},
        {A::whatLeaves, "what-leaves", C::privacy, "mac.settings.anchor.what_leaves", {"privacy", "data", "send", "upload", "server"}},
        {A::audio, "audio", C::meetings, "mac.settings.anchor.audio",
         {"recording", "record", "audio", "delete audio", "every meeting", "by default"}},
        {A::export_, "export", C::help, "mac.settings.anchor.export", {"export", "markdown", "pdf", "text"}},
        {A::tools, "tools", C::connections, "mac.settings.anchor.tools", {"slack", "integration", "connection", "channel", "send"}},
        {A::account, "account", C::account, "mac.settings.anchor.account", {"email", "name", "profile"}},
        {A::workspace, "workspace", C::workspace, "mac.settings.anchor.workspace",
         {"workspace", "organization", "switch", "team", "personal", "company"}},
        {A::workspaceMembers, "workspace-members", C::workspace, "mac.settings.workspace.members",
         {"member", "invite", "invitation", "role", "people", "team"}},
        {A::ownership, "ownership", C::workspace, "mac.settings.anchor.ownership",
         {"owner", "ownership", "transfer", "hand over", "delete workspace", "admin"}},
        {A::passkeys, "passkeys", C::account, "mac.settings.anchor.passkeys", {"passkey", "touch id", "password", "sign in"}},
        {A::session, "session", C::account, "mac.settings.account.session", {"sign out", "log out", "session"}},
        {A::accounts, "accounts", C::account, "mac.settings.accounts.title",
         {"accounts", "switch account", "add account", "another account", "work email", "personal email"}},
        {A::deleteAccount, "delete-account", C::account, "mac.settings.account.danger_zone", {"delete", "remove account"}},
        {A::permissions, "permissions", C::privacy, "mac.settings.anchor.permissions",
         {"microphone", "system audio", "accessibility", "screen recording", "permissions"}},
        {A::about, "about", C::help, "mac.settings.anchor.about", {"version", "build", "about", "help"}},
    };
    return rows;
}

const AnchorRow& row(SettingsAnchor anchor) { return anchorRows()[size_t(anchor)]; }

struct CategoryRow {
    SettingsCategory category;
    const char* raw;
    const char* icon;
};

constexpr CategoryRow kCategoryRows[] = {
    {SettingsCategory::account, "account", "person.crop.circle"},
    {SettingsCategory::general, "general", "gearshape"},
    {SettingsCategory::meetings, "meetings", "mic"},
    {SettingsCategory::notes, "notes", "note.text"},
    {SettingsCategory::templates, "templates", "note-pencil"},
    {SettingsCategory::connections, "connections", "link"},
    {SettingsCategory::privacy, "privacy", "lock.laptopcomputer"},
    {SettingsCategory::workspace, "workspace", "browsers"},
    {SettingsCategory::help, "help", "questionmark.circle"},
};
}  // namespace

const std::vector<SettingsCategory>& SettingsCategories::all() {
    static const std::vector<SettingsCategory> categories = [] {
        std::vector<SettingsCategory> list;
        for (const CategoryRow& r : kCategoryRows) list.push_back(r.category);
        return list;
    }();
    return categories;
}

QString SettingsCategories::rawValue(SettingsCategory category) {
    return QString::fromLatin1(kCategoryRows[size_t(category)].raw);
}

std::optional<SettingsCategory> SettingsCategories::fromRawValue(const QString& raw) {
    for (const CategoryRow& r : kCategoryRows)
        if (raw == QLatin1String(r.raw)) return r.category;
    return std::nullopt;
}

std::string SettingsCategories::titleKey(SettingsCategory category) {
    return std::string("mac.settings.category.") + kCategoryRows[size_t(category)].raw;
}

QString SettingsCategories::title(SettingsCategory category) { return core::strings::text(titleKey(category)); }

QString SettingsCategories::icon(SettingsCategory category) {
    return QString::fromLatin1(kCategoryRows[size_t(category)].icon);
}

const std::vector<SettingsAnchor>& SettingsAnchors::all() {
    static const std::vector<SettingsAnchor> anchors = [] {
        std::vector<SettingsAnchor> list;
        for (const AnchorRow& r : anchorRows()) list.push_back(r.anchor);
        return list;
    }();
    return anchors;
}

QString SettingsAnchors::rawValue(SettingsAnchor anchor) { return QString::fromLatin1(row(anchor).raw); }

std::optional<SettingsAnchor> SettingsAnchors::fromRawValue(const QString& raw) {
    for (const AnchorRow& r : anchorRows())
        if (raw == QLatin1String(r.raw)) return r.anchor;
    return std::nullopt;
}

SettingsCategory SettingsAnchors::category(SettingsAnchor anchor) { return row(anchor).category; }

const char* SettingsAnchors::titleKey(SettingsAnchor anchor) { return row(anchor).titleKey; }

QString SettingsAnchors::title(SettingsAnchor anchor) { return core::strings::text(titleKey(anchor)); }

QStringList SettingsAnchors::keywords(SettingsAnchor anchor) {
    QStringList words;
    if (anchor == SettingsAnchor::language) {
        for (const QString& tag : api::AppLanguage::shipped()) words << api::AppLanguage::displayName(tag);
        return words;
    }
    for (const char* w : row(anchor).keywords) words << QString::fromUtf8(w);
    return words;
}

std::vector<SettingsAnchor> SettingsAnchors::matching(const QString& query) {
    std::vector<SettingsAnchor> found;
    if (ui::shell::search::SettingsSearch::tokens(query).empty()) return found;
    for (const AnchorRow& r : anchorRows()) {
        QStringList terms{title(r.anchor), SettingsCategories::title(r.category)};
        terms << keywords(r.anchor);
        if (ui::shell::search::SettingsSearch::matches(query, terms)) found.push_back(r.anchor);
    }
    return found;
}

SettingsAnchor SettingsAnchors::scrollTarget(SettingsAnchor anchor) {
    return anchor == SettingsAnchor::calendars ? SettingsAnchor::tools : anchor;
}

}  // namespace velto::ui::settings::links
