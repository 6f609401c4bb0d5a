#pragma once
// The page of the shell's settings category: its column width, its entrance, the open
// integration detail, and how a focus request is followed: 0.08 s after the request the page
// scrolls so that the anchor's group is at the top (the calendars live on the integrations list),
// lights the anchor for 2 s and clears it. A newer request or a category change cuts a running
// sequence short: its remaining steps run at once. Under reduce motion nothing animates. The
// highlighted anchor is what every settings group and the pages placed on it read. Time comes
// from the injectable clock. Main thread only.
#include "core/Clock.h"
#include "ui/settings/links/SettingsAnchor.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::shell {
class ShellController;
}

namespace velto::ui::settings {

class SettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with its models")
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QString title READ title NOTIFY categoryChanged)
    // 760 for the templates and connections, 680 otherwise.
    Q_PROPERTY(int columnMaxWidth READ columnMaxWidth NOTIFY categoryChanged)
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY hasAppearedChanged)
    // Counts the entrances; the view fades the column in and raises it at each.
    Q_PROPERTY(int entrance READ entrance NOTIFY hasAppearedChanged)
    // The link word of the lit anchor; empty while none is lit.
    Q_PROPERTY(QString highlighted READ highlighted NOTIFY highlightedChanged)
    // The connection whose detail shows instead of the connections page; empty when none.
    Q_PROPERTY(QString integration READ integration WRITE setIntegration NOTIFY integrationChanged)
    Q_PROPERTY(bool showsIntegrationDetail READ showsIntegrationDetail NOTIFY integrationChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    // The entrance (0.2 s, 6 pt), the scroll (0.24 s) and the clearing (0.3 s); none under reduce motion.
    Q_PROPERTY(int entranceDuration READ entranceDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(int entranceOffset READ entranceOffset NOTIFY reduceMotionChanged)
    Q_PROPERTY(int scrollDuration READ scrollDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(int clearDuration READ clearDuration NOTIFY reduceMotionChanged)

public:
    static constexpr std::chrono::milliseconds scrollDelay{80};
    static constexpr std::chrono::milliseconds highlightTime{2000};

    explicit SettingsPageModel(ui::shell::ShellController& shell, core::Clock* clock = nullptr, QObject* parent = nullptr);

    [[nodiscard]] QString category() const;
    [[nodiscard]] std::optional<links::SettingsCategory> categoryValue() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] int columnMaxWidth() const;
    [[nodiscard]] bool hasAppeared() const { return hasAppeared_; }
    [[nodiscard]] int entrance() const { return entrance_; }
    [[nodiscard]] std::optional<links::SettingsAnchor> highlightedAnchor() const { return highlighted_; }
    [[nodiscard]] QString highlighted() const { return highlighted_ ? links::SettingsAnchors::rawValue(*highlighted_) : QString(); }
    [[nodiscard]] QString integration() const { return integration_; }
    void setIntegration(const QString& id);
    [[nodiscard]] bool showsIntegrationDetail() const;
    [[nodiscard]] bool reduceMotion() const;
    [[nodiscard]] int entranceDuration() const { return reduceMotion() ? 0 : 200; }
    [[nodiscard]] int entranceOffset() const { return reduceMotion() ? 0 : 6; }
    [[nodiscard]] int scrollDuration() const { return reduceMotion() ? 0 : 240; }
    [[nodiscard]] int clearDuration() const { return reduceMotion() ? 0 : 300; }
    // The last scroll's target, for tests.
    [[nodiscard]] std::optional<links::SettingsAnchor> lastScroll() const { return lastScroll_; }
    [[nodiscard]] int scrolls() const { return scrolls_; }

    // The page came on screen: its entrance, and the shell's focus followed.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void closeIntegration() { setIntegration(QString()); }

signals:
    void categoryChanged();
    void hasAppearedChanged();
    void highlightedChanged();
    void integrationChanged();
    void reduceMotionChanged();
    // The view scrolls the anchor's group (by its link word) to the top.
    void scrollRequested(const QString& anchor, bool animated);

private:
    struct Sequence {
        links::SettingsAnchor anchor;
        bool scrolled = false;
    };
    void settingsChanged();
    void enter();
    void follow();
    void cutShort();
    void scrollAndLight(links::SettingsAnchor anchor);
    void setHighlighted(std::optional<links::SettingsAnchor> anchor);
    static QCoro::Task<> run(QPointer<SettingsPageModel> self, core::Clock* clock, quint64 generation);

    ui::shell::ShellController& shell_;
    core::Clock* clock_;
    QString shownCategory_;
    QUuid shownFocus_;
    bool appeared_ = false;
    bool hasAppeared_ = false;
    int entrance_ = 0;
    std::optional<links::SettingsAnchor> highlighted_;
    QString integration_;
    std::optional<Sequence> sequence_;
    quint64 generation_ = 0;
    std::optional<links::SettingsAnchor> lastScroll_;
    int scrolls_ = 0;
};

}  // namespace velto::ui::settings
