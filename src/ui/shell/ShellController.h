#pragma once
// The state of the main window's shell and the rules that keep it in one piece: the section
// shown and the last of Home and Folders, the settings category and focus, the router, the
// search sheet, the sidebar's collapse flag ("shell.sidebarCollapsed"), and the reactions to the
// user, Ask, citations, settings requests, finished recordings and account switches. The view
// (AppShellView) draws this state and calls the invokables. Main thread only.
#include "ui/shell/AppRouter.h"
#include "ui/shell/SearchController.h"
#include "ui/shell/ShellPorts.h"
#include "ui/settings/links/SettingsAnchor.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <functional>

namespace velto::core {
class Preferences;
}
namespace velto::detection::prompts {
class CaptureCoordinator;
}

namespace velto::ui::shell {

using settings::links::SettingsFocus;

class ShellController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with its models")
    Q_PROPERTY(QString selection READ selectionRaw WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(QString lastSection READ lastSectionRaw NOTIFY lastSectionChanged)
    Q_PROPERTY(QString lastSectionTitle READ lastSectionTitle NOTIFY lastSectionChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString settingsCategory READ settingsCategory WRITE setSettingsCategory NOTIFY settingsChanged)
    Q_PROPERTY(QString settingsFocusAnchor READ settingsFocusAnchor NOTIFY settingsChanged)
    Q_PROPERTY(QString settingsFocusId READ settingsFocusId NOTIFY settingsChanged)
    Q_PROPERTY(QStringList settingsCategories READ settingsCategories CONSTANT)
    Q_PROPERTY(velto::ui::shell::AppRouter* router READ router CONSTANT)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY showsSearchChanged)
    // The search overlay's model; none when the application gives no search.
    Q_PROPERTY(velto::ui::shell::SearchController* search READ search CONSTANT)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed NOTIFY sidebarCollapsedChanged)
    // 250, or 60 when collapsed outside Settings.
    Q_PROPERTY(int sidebarWidth READ sidebarWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sidebarToggleEnabled READ sidebarToggleEnabled NOTIFY selectionChanged)
    // The toggle's animation: 240 ms, none under reduce motion.
    Q_PROPERTY(int sidebarAnimationDuration READ sidebarAnimationDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(int sectionTitlePadding READ sectionTitlePadding NOTIFY layoutChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // "collapsed", "floating" or "page".
    Q_PROPERTY(QString askPresentation READ askPresentation NOTIFY askChanged)
    // The Ask surface is there: not in Settings, "meetings.view" and "notes.view" granted, and
    // the top route is not the live meeting.
    Q_PROPERTY(bool askAvailable READ askAvailable NOTIFY askChanged)
    // The navigation stack is hidden from accessibility while Ask covers it.
    Q_PROPERTY(bool navigationHidden READ navigationHidden NOTIFY askChanged)
    Q_PROPERTY(bool followQuestionPresent READ followQuestionPresent NOTIFY followChanged)
    Q_PROPERTY(QString followBody READ followBody NOTIFY followChanged)
    Q_PROPERTY(bool followUndoShown READ followUndoShown NOTIFY followChanged)
    Q_PROPERTY(QString followUndoFolder READ followUndoFolder NOTIFY followChanged)
    Q_PROPERTY(int revision READ revision NOTIFY contentChanged)
    // What the stand-ins of the sidebar's account and capture area and of the home page show.
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY accountChanged)
    Q_PROPERTY(QStringList meetingTitles READ meetingTitles NOTIFY contentChanged)
    // The sidebar's model (SidebarModel), once the application has made it.
    Q_PROPERTY(QObject* sidebar READ sidebar NOTIFY sidebarChanged)

public:
    struct Models {
        ShellAccount* account = nullptr;
        ShellLibrary* library = nullptr;
        AskDock* asks = nullptr;
        FolderStore* folders = nullptr;
        WorkspaceMeetings* workspaceMeetings = nullptr;
        MeetingWorkspace* meetingWorkspace = nullptr;
        // Posts the settings requests and opens the main window; optional.
        detection::prompts::CaptureCoordinator* capture = nullptr;
        core::Preferences* preferences = nullptr;
        // Records "meeting_opened" with the source "other".
        std::function<void()> trackMeetingOpened;
        // What the search overlay reads; no overlay model without it.
        std::optional<SearchModels> search;
    };

    explicit ShellController(Models models, QObject* parent = nullptr);

    [[nodiscard]] std::optional<AppSection> selection() const { return selection_; }
    void setSelection(std::optional<AppSection> section);
    [[nodiscard]] QString selectionRaw() const;
    // Chooses a section by raw value (unknown text chooses none).
    Q_INVOKABLE void select(const QString& raw);
    [[nodiscard]] AppSection lastSection() const { return lastSection_; }
    [[nodiscard]] QString lastSectionRaw() const { return AppSections::rawValue(lastSection_); }
    [[nodiscard]] QString lastSectionTitle() const { return AppSections::title(lastSection_); }
    [[nodiscard]] AppSection chatOrigin() const { return chatOrigin_; }
    [[nodiscard]] QString sectionTitle() const { return AppSections::title(selection_.value_or(AppSection::home)); }
    [[nodiscard]] QString settingsCategory() const { return settingsCategory_; }
    void setSettingsCategory(const QString& category);
    [[nodiscard]] const std::optional<SettingsFocus>& settingsFocus() const { return settingsFocus_; }
    // The settings window's own choice: the category and the focus at once (one change signal).
    void showSettings(settings::links::SettingsCategory category, std::optional<SettingsFocus> focus);
    [[nodiscard]] QString settingsFocusAnchor() const;
    [[nodiscard]] QString settingsFocusId() const;
    // The categories' link words in declaration order.
    [[nodiscard]] static QStringList settingsCategories();
    [[nodiscard]] AppRouter* router() const { return router_; }
    [[nodiscard]] bool showsSearch() const { return showsSearch_; }
    [[nodiscard]] SearchController* search() const { return search_; }
    [[nodiscard]] bool sidebarCollapsed() const { return sidebarCollapsed_; }
    [[nodiscard]] int sidebarWidth() const;
    [[nodiscard]] bool sidebarToggleEnabled() const { return selection_ != AppSection::settings; }
    [[nodiscard]] int sidebarAnimationDuration() const { return reduceMotion_ ? 0 : 240; }
    [[nodiscard]] int sectionTitlePadding() const;
    [[nodiscard]] bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    [[nodiscard]] QString askPresentation() const;
    [[nodiscard]] bool askAvailable() const;
    [[nodiscard]] bool navigationHidden() const;
    [[nodiscard]] bool followQuestionPresent() const;
    [[nodiscard]] QString followBody() const;
    [[nodiscard]] bool followUndoShown() const;
    [[nodiscard]] QString followUndoFolder() const;
    [[nodiscard]] int revision() const { return revision_; }
    [[nodiscard]] QString accountLabel() const { return m_.account ? m_.account->label() : QString(); }
    [[nodiscard]] QStringList meetingTitles() const;
    [[nodiscard]] QObject* sidebar() const { return sidebar_; }
    void setSidebar(QObject* sidebar) {
        sidebar_ = sidebar;
        emit sidebarChanged();
    }
    // Starts a meeting through the capture coordinator.
    Q_INVOKABLE void startMeeting();

    // The view's actions.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void closeSearch();
    Q_INVOKABLE void expandAsk();
    Q_INVOKABLE void returnToContent();
    Q_INVOKABLE void returnFromSettings();
    void openCited(const AskCitation& citation, const AskSessionId& session);
    // kind: "noteOverview", "noteItem" or "transcript"; an empty segment is none, and so is a
    // negative start (ms from the meeting's start).
    Q_INVOKABLE void openCitation(const QString& kind, const QString& meetingId, const QString& segmentId,
                                  const QString& session, double startMs = -1);
    Q_INVOKABLE void answerFollow(bool follow);
    Q_INVOKABLE void dismissFollow();
    void applySettingsRequest();

    // What the routed pages show.
    // The back header's destination above the route at `index` of the path.
    Q_INVOKABLE QString destinationAt(int index) const;
    [[nodiscard]] QString backDestination() const;
    Q_INVOKABLE bool meetingAvailable(const QString& meetingId) const;
    Q_INVOKABLE QString meetingTitle(const QString& meetingId) const;
    Q_INVOKABLE bool workspaceMeetingAvailable(const QString& id) const;
    Q_INVOKABLE QString folderName(const QString& id) const;
    // The detail page's focus: the route's kind when it is "title", "transcript" or "note" and
    // a reference is given; empty otherwise.
    Q_INVOKABLE QString pageFocusKind(const QVariantMap& route) const;
    // The module page of a later part of the application, or empty while its module is absent.
    Q_INVOKABLE static QString pageUrl(const QString& name);

signals:
    void selectionChanged();
    void lastSectionChanged();
    void settingsChanged();
    void showsSearchChanged();
    void sidebarCollapsedChanged();
    void layoutChanged();
    void reduceMotionChanged();
    void askChanged();
    void followChanged();
    void contentChanged();
    void accountChanged();
    void sidebarChanged();

private:
    void sectionChanged(std::optional<AppSection> old, std::optional<AppSection> now);
    void finishedRecording();
    void identityChanged();
    void citationToOpenChanged();
    // Chat's own page is the Ask page: when the pages pushed over Chat (a cited meeting) are gone,
    // Ask covers the card again.
    void showChatRoot();
    void setLastSection(AppSection section);
    static QCoro::Task<void> openWorkspaceCitation(QPointer<ShellController> self, AskCitation citation);
    using Identity = std::pair<std::optional<QString>, std::optional<QString>>;
    [[nodiscard]] Identity identity() const;

    Models m_;
    AppRouter* router_;
    SearchController* search_ = nullptr;
    std::optional<AppSection> selection_ = AppSection::home;
    AppSection lastSection_ = AppSection::home;
    AppSection chatOrigin_ = AppSection::home;
    QString settingsCategory_ = QStringLiteral("account");
    std::optional<SettingsFocus> settingsFocus_;
    bool showsSearch_ = false;
    bool sidebarCollapsed_ = false;
    bool reduceMotion_ = false;
    Identity identity_;
    std::optional<QUuid> finishingId_;
    int revision_ = 0;
    QPointer<QObject> sidebar_;
};

}  // namespace velto::ui::shell
