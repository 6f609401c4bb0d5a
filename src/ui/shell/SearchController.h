#pragma once
// The search overlay's model: the typed query, the local full-text hits (at most 60; read off the
// main thread when the models allow it, the list keeping the last answer until the new one), the
// service's workspace hits (asked 0.25 s after the query last changed, only for a query worth
// asking, a signed-in account and a policy that allows cloud meetings), the settings matches,
// their merged list and what each row shows, and the opening of a hit. Views read the properties
// and call the invokables; main thread only.
#include "core/Clock.h"
#include "core/Generation.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/ShellPorts.h"
#include "ui/shell/search/MeetingSearchMerge.h"
#include "ui/shell/search/SearchRows.h"
#include "ui/settings/links/SettingsAnchor.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto::ui::shell {

using settings::links::SettingsAnchor;
using settings::links::SettingsAnchors;

// What the search reads and does outside the shell; any part may be left out.
struct SearchModels {
    // The signed-in account (a user id means signed in); the owner of a service meeting is
    // compared with it.
    ShellAccount* account = nullptr;
    // The stored meetings: the stored meeting of a local hit, the local copies of service meetings.
    ShellLibrary* library = nullptr;
    // The local full-text hits of the query as typed, at most `limit`, read on the calling thread.
    std::function<std::vector<search::LocalSearchHit>(const QString& query, int limit)> localHits;
    // The same read off the main thread (on the database's queue); used instead of localHits when
    // set. Only the answer to the query still typed is kept.
    std::function<QCoro::Task<std::vector<search::LocalSearchHit>>(QString query, int limit)> localHitsAsync;
    // The service's workspace search of the query as typed.
    std::function<QCoro::Task<std::vector<api::MeetingSearchResult>>(QString query)> searchWorkspace;
    // Whether the organisation's known policy blocks cloud meetings.
    std::function<bool()> cloudMeetingsBlocked;
    // Keeps service meetings that the workspace list does not hold, so their page can show them.
    std::function<void(const std::vector<api::WorkspaceMeeting>&)> rememberWorkspaceMeetings;
    // Shows the settings at a category and anchor (link words).
    std::function<void(const QString& category, const QString& anchor)> openSettings;
    // Records "meeting_opened" with the source "search".
    std::function<void()> trackMeetingOpened;
    // The pause before the service is asked runs on it (the system clock when none).
    core::Clock* clock = nullptr;
    search::RowLocale rowLocale;
};

class SearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searchesWorkspace READ searchesWorkspace NOTIFY availabilityChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY availabilityChanged)
    // "empty", "noResults" or "results".
    Q_PROPERTY(QString content READ content NOTIFY resultsChanged)
    Q_PROPERTY(QString noResultsMessage READ noResultsMessage NOTIFY queryChanged)
    // At most four: anchor, title, categoryTitle, icon, accessibleName.
    Q_PROPERTY(QVariantList settingsRows READ settingsRows NOTIFY resultsChanged)
    Q_PROPERTY(int settingsMatchCount READ settingsMatchCount NOTIFY resultsChanged)
    // The merged entries: kind ("local" or "workspace"), showsWorkspaceHeading, icon, badge,
    // title, titleOneLine, passage, showsPassage, date, owner, showsOwner, time, showsTime,
    // accessibleName.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    Q_PROPERTY(QString workspaceQuery READ workspaceQuery NOTIFY resultsChanged)

public:
    using Entry = search::MeetingSearchMerge::Entry<search::LocalSearchHit, QUuid>;
    static constexpr int localLimit = 60;
    static constexpr int settingsRowLimit = 4;
    static constexpr std::chrono::milliseconds workspaceDelay{250};

    // router: where opened hits go; close: hides the overlay.
    SearchController(SearchModels models, AppRouter* router, std::function<void()> close, QObject* parent = nullptr);

    [[nodiscard]] const QString& query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] bool searchesWorkspace() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] QString content() const;
    [[nodiscard]] QString noResultsMessage() const;
    [[nodiscard]] QVariantList settingsRows() const;
    [[nodiscard]] int settingsMatchCount() const { return int(settingsMatches_.size()); }
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] const QString& workspaceQuery() const { return workspaceQuery_; }
    [[nodiscard]] const std::vector<api::MeetingSearchResult>& workspaceResults() const { return workspaceResults_; }
    [[nodiscard]] const std::vector<Entry>& results() const { return results_; }
    [[nodiscard]] const std::vector<SettingsAnchor>& settingsMatches() const { return settingsMatches_; }
    // The query the local hits answer.
    [[nodiscard]] const QString& localQuery() const { return localQuery_; }

    // A new presentation: empty query, no workspace state, and the search run for it.
    void begin();
    // The overlay went away: a pending workspace search no longer counts.
    void end();

    Q_INVOKABLE void clear() { setQuery(QString()); }
    Q_INVOKABLE void close();
    Q_INVOKABLE void openEntry(int index);
    Q_INVOKABLE void openSetting(int index);
    // The account or the policy changed.
    Q_INVOKABLE void availabilityMayHaveChanged();

signals:
    void queryChanged();
    void availabilityChanged();
    void resultsChanged();

private:
    static QCoro::Task<void> searchWorkspace(QPointer<SearchController> self, core::Generation::Token token, QString query);
    static QCoro::Task<void> searchLocally(QPointer<SearchController> self, core::Generation::Token token, QString query);
    void startWorkspaceSearch();
    void storeWorkspaceAnswer(const QString& query, std::vector<api::MeetingSearchResult> results);
    void reloadLocalHits();
    void rebuild();
    [[nodiscard]] bool mine(const api::WorkspaceMeeting& meeting) const;

    SearchModels m_;
    QPointer<AppRouter> router_;
    std::function<void()> close_;
    core::Generation generation_;
    core::Generation localGeneration_;
    QString query_;
    std::vector<search::LocalSearchHit> localHits_;
    QString localQuery_;
    std::vector<api::MeetingSearchResult> workspaceResults_;
    QString workspaceQuery_;
    std::vector<Entry> results_;
    std::vector<SettingsAnchor> settingsMatches_;
    bool lastSearchesWorkspace_ = false;
};

}  // namespace velto::ui::shell
