#pragma once
// The home page's view state and its work, kept outside the view: the greeting and date line, the
// verification reminder's address, the meeting timeline (local and workspace meetings merged,
// newest first, narrowed by kind or by one topic, grouped under day headings), opening a card,
// select mode, loading more, and the page's refresh each time it becomes the top page.
//
// The card list is built once per change of a source (the library's meetings and previews, the
// workspace list, the topic filter, the account) and kept until the next change; every reader
// shares it. Main thread only.
#include "ui/home/TopicFilter.h"
#include "ui/kit/ConversationFilter.h"
#include "ui/meeting/HomeCard.h"

#include "accounts/model/AccountRecords.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <utility>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto {
namespace store {
class MeetingLibrary;
}
namespace detection::calendar {
class UpcomingMeetings;
}
namespace folders {
class FolderStore;
class WorkspaceMeetings;
}  // namespace folders
namespace ui::shell {
class AppRouter;
}
}  // namespace velto

namespace velto::ui::home {

using ui::meeting::MeetingCard;
class BulkFilingModel;
class AgendaModel;

// Builds, on the calling thread, what the first formatting of the home page's dates would build:
// ICU's data of the locale and zone, the locale's patterns, the text catalogue and the formats of
// the cards; the formatters built are then handed to the thread that shows the page. Run at start-up
// on a queue of its own, so the first page does not pay for it.
void prepareFormats(const QLocale& locale, const QTimeZone& zone);

class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the home page's model")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool showsVerification READ showsVerification NOTIFY accountStateChanged)
    Q_PROPERTY(QString verificationAddress READ verificationAddress NOTIFY accountStateChanged)
    Q_PROPERTY(QString greeting READ greetingText NOTIFY clockChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY clockChanged)
    Q_PROPERTY(bool appeared READ appeared NOTIFY appearedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int conversationFilter READ conversationFilterNumber WRITE setConversationFilterNumber NOTIFY
                   conversationFilterChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedChanged)
    // The whole card list is not empty / no card passes the kind filter.
    Q_PROPERTY(bool hasCards READ hasCards NOTIFY timelineChanged)
    Q_PROPERTY(bool filterEmpty READ filterEmpty NOTIFY timelineChanged)
    // The day list flattened for the lazy list: {kind: "day", key, label} and {kind: "row", key,
    // title, participants, detail, time, duration, isVoiceNote, meetingId, changeTitle, changeCreatedAt}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY timelineChanged)
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY timelineChanged)
    Q_PROPERTY(bool topicSelected READ topicSelected NOTIFY timelineChanged)
    // With no card: the topic's loading or empty line, else empty (the illustrated empty state).
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY timelineChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY timelineChanged)
    // The service's meeting list did not load: its failure, shown in place of the empty timeline
    // with Try again (retryList), or on the problem line above the cards the timeline still has.
    Q_PROPERTY(QString listFailure READ listFailure NOTIFY timelineChanged)
    // The service's meeting list is still coming (a first load, or Try again after a failure) and
    // the timeline has no card yet: neither empty nor failed.
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY timelineChanged)
    Q_PROPERTY(velto::ui::home::TopicFilter* topicFilter READ topicFilter CONSTANT)
    Q_PROPERTY(velto::ui::home::BulkFilingModel* bulk READ bulk CONSTANT)
    Q_PROPERTY(velto::ui::home::AgendaModel* agenda READ agenda CONSTANT)

public:
    // What the page reads of the application.
    struct Sources {
        store::MeetingLibrary* library = nullptr;
        folders::WorkspaceMeetings* workspaceMeetings = nullptr;
        ui::shell::AppRouter* router = nullptr;
        api::VeltoClient* client = nullptr;  // the topic filter's service; null for local topics only
        // The signed-in account now; none signed out. The application calls accountChanged() when it changes.
        std::function<std::optional<accounts::model::AccountState>()> account;
        // Not blocked by the organisation's policy (an unknown policy blocks nothing).
        std::function<bool()> cloudAllowed;
        std::function<QCoro::Task<>()> refreshUpcoming;
        // The workspace list's refresh with whether cloud meetings are allowed; default: its own.
        std::function<QCoro::Task<>(bool)> refreshWorkspace;
        // The meeting being recorded now, which the membership sync leaves alone.
        std::function<std::optional<QUuid>()> recordingMeetingId;
        std::function<void()> trackMeetingOpened;  // source "list"
        std::function<QDateTime()> now;            // default: the system clock
        // Bulk filing: the folders, whether the service is reachable (default: the connectivity
        // monitor) and the toast's wait (default: a monotonic timer).
        folders::FolderStore* folders = nullptr;
        std::function<bool()> isOnline;
        std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait;
        // The agenda: the upcoming events it follows, the settings it opens at a category and
        // anchor, and the desktop's handler of join links (default: the system's).
        detection::calendar::UpcomingMeetings* upcoming = nullptr;
        std::function<void(const QString&, const QString&)> openSettings;
        std::function<void(const QUrl&)> openUrl;
        QLocale locale;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit HomeModel(Sources sources, QObject* parent = nullptr);
    ~HomeModel() override;

    // ---- Page ----
    [[nodiscard]] static QString title();
    [[nodiscard]] bool showsVerification() const;
    [[nodiscard]] QString verificationAddress() const;
    [[nodiscard]] QString greetingText() const;
    [[nodiscard]] QString dateLine() const;
    [[nodiscard]] bool appeared() const { return appeared_; }
    [[nodiscard]] bool reduceMotion() const;
    // The page came on screen / went away: the fade and the refresh task follow.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The page's refresh: upcoming events, workspace meetings, folder memberships, topics, and the
    // selected topic again; ends at once while a page lies on top of home.
    QCoro::Task<void> refreshHome();
    // The task the page keeps running: started again when "the path is empty" changes, cancelled
    // with the page. Resolves when it ends.
    [[nodiscard]] bool refreshing() const { return refreshing_; }

    // ---- Timeline ----
    [[nodiscard]] ui::kit::ConversationFilter conversationFilter() const { return filter_; }
    void setConversationFilter(ui::kit::ConversationFilter filter);
    [[nodiscard]] int conversationFilterNumber() const { return int(filter_); }
    void setConversationFilterNumber(int filter);
    Q_INVOKABLE void resetConversationFilter() { setConversationFilter(ui::kit::ConversationFilter::all); }
    [[nodiscard]] bool selecting() const { return selecting_; }
    [[nodiscard]] const QSet<QString>& selected() const { return selected_; }
    [[nodiscard]] int selectedCount() const { return int(selected_.size()); }
    Q_INVOKABLE void enterSelectMode();
    Q_INVOKABLE void leaveSelectMode();
    Q_INVOKABLE void toggleSelected(const QString& rowKey);
    void insertSelected(const QString& rowKey);
    void removeSelected(const QString& rowKey);
    // A filing reached its result: select mode ends and the selection empties, without the
    // header's clearing of the checked meetings.
    void endSelectModeAfterFiling();
    Q_INVOKABLE bool isSelected(const QString& rowKey) const { return selected_.contains(rowKey); }
    Q_INVOKABLE void loadMore();
    // Opens the card with that row key; false when there is none or it links to nothing.
    Q_INVOKABLE bool openCard(const QString& rowKey);
    bool openCard(const meeting::MeetingCard& card);

    // The merged, unfiltered card list, newest first (kept between changes of the sources).
    [[nodiscard]] const std::vector<meeting::MeetingCard>& timelineCards() const;
    // The card of the timeline with that row key; none when it is not listed.
    [[nodiscard]] const meeting::MeetingCard* card(const QString& rowKey) const;
    struct DaySection {
        QDate day;
        std::vector<meeting::MeetingCard> cards;
    };
    [[nodiscard]] std::vector<DaySection> daySections() const;
    [[nodiscard]] QString dayLabel(const QDate& day) const;
    [[nodiscard]] bool hasCards() const { return !timelineCards().empty(); }
    [[nodiscard]] bool filterEmpty() const;
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] bool showsLoadMore() const;
    [[nodiscard]] bool topicSelected() const { return topics_->selected().has_value(); }
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QString problem() const;
    [[nodiscard]] QString listFailure() const;
    [[nodiscard]] bool listLoading() const;
    Q_INVOKABLE void retryList();
    [[nodiscard]] TopicFilter* topicFilter() const { return topics_; }
    [[nodiscard]] BulkFilingModel* bulk() const { return bulk_; }
    [[nodiscard]] AgendaModel* agenda() const { return agenda_; }

    // One row of `entries` for a card: the display title, the participants joined with " & ", the
    // detail or the nothing-transcribed text, the start time, the duration or the processing text,
    // and the generated title's change (title and time), which only a local card is given.
    static QVariantMap rowEntry(const meeting::MeetingCard& card, const QString& startTime,
                                const std::optional<std::pair<QString, QDateTime>>& change);

    // Builds the cards of these sources (what timelineCards keeps); the benchmark calls it directly.
    [[nodiscard]] std::vector<meeting::MeetingCard> buildCards() const;

public slots:
    void accountChanged();
    // Time moved on (the greeting and the day labels follow).
    void clockTicked() { emit clockChanged(); invalidate(); }

signals:
    void accountStateChanged();
    void clockChanged();
    void appearedChanged();
    void reduceMotionChanged();
    void conversationFilterChanged();
    void selectingChanged();
    void selectedChanged();
    void timelineChanged();
    void refreshingChanged();

private:
    void invalidate();
    void notifyTimeline();
    void pathChanged();
    void restartRefresh();
    void cancelRefresh();
    [[nodiscard]] bool pathEmpty() const;
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QDate dayOf(const std::optional<QDateTime>& at) const;

    Sources sources_;
    TopicFilter* topics_;
    BulkFilingModel* bulk_ = nullptr;
    AgendaModel* agenda_ = nullptr;
    ui::kit::ConversationFilter filter_ = ui::kit::ConversationFilter::all;
    bool appeared_ = false;
    bool selecting_ = false;
    QSet<QString> selected_;
    bool lastPathEmpty_ = true;
    bool refreshing_ = false;
    uint64_t refreshGeneration_ = 0;
    bool notifyPending_ = false;
    mutable std::optional<std::vector<meeting::MeetingCard>> cards_;
    mutable std::optional<QVariantList> entries_;
    mutable std::optional<QHash<QString, size_t>> cardIndex_;
};

}  // namespace velto::ui::home
