#include "ui/shell/search/SettingsAnchor.h"

#include "api/AppLanguage.h"
#include "core/Strings.h"
#include "ui/shell/search/SettingsSearch.h"

#include <QHash>

namespace velto::ui::shell {

namespace {
struct AnchorRow {
    SettingsAnchor anchor;
    const char* raw;
    const char* category;
    const char* titleKey;
    std::vector<const char*> keywords;
};

const std::vector<AnchorRow>& anchorRows() {
    using A = SettingsAnchor;
    static const std::vector<AnchorRow> rows = {
        {A::startup, "startup", "general", "mac.settings.anchor.startup", {"login", "launch", "open"}},
        {A::appearance, "appearance", "general", "mac.settings.anchor.appearance", {"dark", "light", "theme", "mode", "colour", "color"}},
        {A::language, "language", "general", "mac.settings.anchor.language", {}},
        {A::shortcuts, "shortcuts", "general", "mac.settings.anchor.shortcuts", {"keyboard", "hotkey", "shortcut"}},
        {A::transcription, "transcription", "meetings", "mac.settings.anchor.transcription",
         {"model", "standard", "enhanced", "whisper", "download", "language"}},
        {A::callDetection, "call-detection", "meetings", "mac.settings.anchor.call_detection",
         {"detect", "prompt", "offer", "ignore", "zoom", "meet", "teams", "webex", "facetime", "discord", "browser"}},
        {A::livePanel, "live-panel", "general", "mac.settings.anchor.live_panel", {"panel", "floating", "screen share", "hide", "corner"}},
        {A::summaries, "summaries", "notes", "mac.settings.anchor.summaries", {"summary", "notes", "recap", "automatic"}},
        {A::templates, "templates", "templates", "mac.settings.anchor.templates",
         {"template", "format", "sections", "one-to-one", "1:1", "client call", "project update"}},
        {A::liveAssist, "live-assist", "notes", "mac.settings.anchor.live_assist", {"assist", "ask", "question", "screen", "screenshot"}},
        {A::calendars, "calendars", "connections", "mac.settings.anchor.calendars",
         {"calendar", "google", "outlook", "reminder", "notification", "up next"}},
        {A::meetingStorage, "meeting-storage", "privacy", "mac.settings.anchor.meeting_storage",
         {"cloud", "local", "sync", "offline", "keep", "store"}},
        {A::whatLeaves, "what-leaves", "privacy", "mac.settings.anchor.what_leaves", {"privacy", "data", "send", "upload", "server"}},
        {A::audio, "audio", "meetings", "mac.settings.anchor.audio",
         {"recording", "record", "audio", "delete audio", "every meeting", "by default"}},
        {A::export_, "export", "help", "mac.settings.anchor.export", {"export", "markdown", "pdf", "text"}},
        {A::tools, "tools", "connections", "mac.settings.anchor.tools", {"slack", "integration", "connection", "channel", "send"}},
        {A::account, "account", "account", "mac.settings.anchor.account", {"email", "name", "profile"}},
        {A::workspace, "workspace", "workspace", "mac.settings.anchor.workspace",
         {"workspace", "organization", "switch", "team", "personal", "company"}},
        {A::workspaceMembers, "workspace-members", "workspace", "mac.settings.workspace.members",
         {"member", "invite", "invitation", "role", "people", "team"}},
        {A::ownership, "ownership", "workspace", "mac.settings.anchor.ownership",
         {"owner", "ownership", "transfer", "hand over", "delete workspace", "admin"}},
        {A::passkeys, "passkeys", "account", "mac.settings.anchor.passkeys", {"passkey", "touch id", "password", "sign in"}},
        {A::session, "session", "account", "mac.settings.account.session", {"sign out", "log out", "session"}},
        {A::accounts, "accounts", "account", "mac.settings.accounts.title",
         {"accounts", "switch account", "add account", "another account", "work email", "personal email"}},
        {A::deleteAccount, "delete-account", "account", "mac.settings.account.danger_zone", {"delete", "remove account"}},
        {A::permissions, "permissions", "privacy", "mac.settings.anchor.permissions",
         {"microphone", "system audio", "accessibility", "screen recording", "permissions"}},
        {A::about, "about", "help", "mac.settings.anchor.about", {"version", "build", "about", "help"}},
    };
    return rows;
}

const AnchorRow& row(SettingsAnchor anchor) { return anchorRows()[size_t(anchor)]; }
}  // namespace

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

QString SettingsAnchors::category(SettingsAnchor anchor) { return QString::fromLatin1(row(anchor).category); }

const char* SettingsAnchors::titleKey(SettingsAnchor anchor) { return row(anchor).titleKey; }

QString SettingsAnchors::title(SettingsAnchor anchor) { return strings::text(titleKey(anchor)); }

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
    if (SettingsSearch::tokens(query).empty()) return found;
    for (const AnchorRow& r : anchorRows()) {
        QStringList terms{title(r.anchor), SettingsCategoryTexts::title(QString::fromLatin1(r.category))};
        terms << keywords(r.anchor);
        if (SettingsSearch::matches(query, terms)) found.push_back(r.anchor);
    }
    return found;
}

QString SettingsCategoryTexts::title(const QString& category) {
    return strings::text(("mac.settings.category." + category).toStdString());
}

QString SettingsCategoryTexts::icon(const QString& category) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("account"), QStringLiteral("person.crop.circle")},
        {QStringLiteral("general"), QStringLiteral("gearshape")},
        {QStringLiteral("meetings"), QStringLiteral("mic")},
        {QStringLiteral("notes"), QStringLiteral("note.text")},
        {QStringLiteral("templates"), QStringLiteral("note-pencil")},
        {QStringLiteral("connections"), QStringLiteral("link")},
        {QStringLiteral("privacy"), QStringLiteral("lock.laptopcomputer")},
        {QStringLiteral("workspace"), QStringLiteral("browsers")},
        {QStringLiteral("help"), QStringLiteral("questionmark.circle")},
    };
    return icons.value(category);
}

}  // namespace velto::ui::shell
