#pragma once
// What the live transcript preview of the main window lists. Without a focus time: the most
// recent 150 passages, following the newest line. With one (a transcript place the user jumped
// to): a window of at most 120 passages that starts 40 passages before the focused one, which
// is marked. While a voice's naming form is open the rows stay as they were when it opened
// (freeze(), just before it opens) and follow the lines again once it closes.

#include "ui/live/LivePassages.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/transcript/PassageListModel.h"
#include "ui/transcript/SpeakerNaming.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <optional>

namespace velto::ui::live {

inline constexpr size_t focusLeadPassages = 40;
inline constexpr size_t focusWindowPassages = 120;

// The passages shown around a focus time, as positions in the whole list.
struct FocusWindow {
    size_t begin = 0;
    size_t count = 0;
    std::optional<size_t> focused;  // none only without passages
    bool operator==(const FocusWindow&) const = default;
};

// Focused: the last passage whose first line starts at or before `focusTime`, else the first.
[[nodiscard]] FocusWindow focusWindow(const std::vector<LivePassage>& passages, double focusTime);

// The recorder's last in-person switch for a view: {enabled, at}, empty while there was none.
[[nodiscard]] QVariantMap inPersonChangeValue(const recorder::MeetingRecorder& recorder);

class LiveTranscriptPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
    Q_PROPERTY(bool hasFocusTime READ hasFocusTime WRITE setHasFocusTime NOTIFY focusTimeChanged)
    Q_PROPERTY(double focusTime READ focusTimeValue WRITE setFocusTimeValue NOTIFY focusTimeChanged)
    Q_PROPERTY(velto::ui::transcript::PassageListModel* passages READ passages CONSTANT)
    Q_PROPERTY(velto::ui::transcript::LiveVoiceNamingState* naming READ naming CONSTANT)
    // The row of the focused passage; −1 without a focus time or passages.
    Q_PROPERTY(int focusedRow READ focusedRow NOTIFY rowsChanged)
    Q_PROPERTY(QString focusedPassageId READ focusedPassageId NOTIFY rowsChanged)
    Q_PROPERTY(bool frozen READ frozen NOTIFY frozenChanged)
    // The list is on screen. While it is not (the reading card shows its notes), new lines are not
    // grouped into rows, which nobody sees and which would draw frames; they are once it shows.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY rowsChanged)
    // The recorder's last in-person switch: {enabled, at}; empty while there was none.
    Q_PROPERTY(QVariantMap inPersonChange READ inPersonChange NOTIFY inPersonChangeChanged)

public:
    explicit LiveTranscriptPreviewModel(QObject* parent = nullptr);

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void setWorkspace(MeetingWorkspaceModel* workspace);
    [[nodiscard]] const std::optional<double>& focusTime() const { return focusTime_; }
    void setFocusTime(std::optional<double> time);
    [[nodiscard]] bool hasFocusTime() const { return focusTime_.has_value(); }
    void setHasFocusTime(bool has);
    [[nodiscard]] double focusTimeValue() const { return focusTime_.value_or(pendingTime_); }
    void setFocusTimeValue(double time);
    [[nodiscard]] transcript::PassageListModel* passages() const { return passages_; }
    [[nodiscard]] transcript::LiveVoiceNamingState* naming() const { return naming_; }
    [[nodiscard]] int focusedRow() const { return focusedRow_; }
    [[nodiscard]] QString focusedPassageId() const;
    [[nodiscard]] bool frozen() const { return frozen_; }
    [[nodiscard]] bool shown() const { return shown_; }
    void setShown(bool shown);
    [[nodiscard]] bool hasLines() const { return workspace_ && workspace_->lineCount() > 0; }

    [[nodiscard]] QVariantMap inPersonChange() const;

    Q_INVOKABLE void freeze();
    // The header's listening button.
    Q_INVOKABLE void togglePause();

signals:
    void workspaceChanged();
    void focusTimeChanged();
    void rowsChanged();
    void frozenChanged();
    void shownChanged();
    void inPersonChangeChanged();
    // A new focus time: the row of its focused passage among the rows shown, to scroll to.
    void scrollRequested(int row);

private:
    void regroup();
    void linesChanged();
    void namingChanged();
    void focusMoved();
    // The passages to show now, and the focused one's position among them.
    [[nodiscard]] std::pair<std::vector<LivePassage>, std::optional<size_t>> computed() const;

    QPointer<MeetingWorkspaceModel> workspace_;
    QMetaObject::Connection linesConnection_;
    QMetaObject::Connection inPersonConnection_;
    std::optional<double> focusTime_;
    double pendingTime_ = 0;
    bool wantsFocus_ = false;
    transcript::PassageListModel* passages_;
    transcript::LiveVoiceNamingState* naming_;
    std::vector<QUuid> rowIds_;
    int focusedRow_ = -1;
    bool frozen_ = false;
    bool shown_ = true;
    bool stale_ = false;  // lines came while not shown
};

}  // namespace velto::ui::live
