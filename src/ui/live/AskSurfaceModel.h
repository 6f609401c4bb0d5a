#pragma once
// AskSurfaceModel: what the live panel's Ask surface shows, and the assist button's form and
// confirmation. Without a live meeting a "no meeting" text; in a cloud meeting the policy's
// message, the reason Ask cannot answer yet, or the Ask section; in a local meeting the policy's
// message or the offer to turn the live assistant on, then the assistant's problem. The pure
// parts (`askSurface`, `assistButton`) decide from plain inputs. The transcript surface reads
// the last in-person switch here too. Main thread only.

#include "accounts/AssistSettings.h"
#include "accounts/model/Policy.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::live {

enum class AskContent { noMeeting, message, askSection, local };

struct AskInputs {
    bool hasLiveMeeting = false;
    bool cloud = false;
    std::optional<QString> askBlocked;         // the policy's message for Ask
    std::optional<QString> liveAssistBlocked;  // the policy's message for live assist
    bool canRecordAudio = false;
    bool hasServiceId = false;
    std::optional<QString> assistProblem;
};

struct AskSurface {
    AskContent content = AskContent::noMeeting;
    // The text shown (localized), for every content but the Ask section.
    QString text;
    bool showsAssistButton = false;
    // A local meeting's assistant problem, under the text.
    std::optional<QString> problem;
    bool operator==(const AskSurface&) const = default;
};

enum class AssistForm { on, offInWorkspace, turnOn };

struct AssistButtonState {
    AssistForm form = AssistForm::turnOn;
    QString title;    // localized
    QString tooltip;  // localized; empty for none
    bool operator==(const AssistButtonState&) const = default;
};

[[nodiscard]] AskSurface askSurface(const AskInputs& inputs);
[[nodiscard]] AssistButtonState assistButton(bool cloud, const accounts::model::PolicyState& policy,
                                             const std::optional<QString>& liveAssistBlocked);

class AskSurfaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
    // The AssistSettings (QObject so that QML can hand it on); none reads as no policy known.
    Q_PROPERTY(QObject* assist READ assistObject WRITE setAssistObject NOTIFY assistChanged)
    // AskContent: 0 no meeting, 1 message, 2 the Ask section, 3 local.
    Q_PROPERTY(int content READ contentValue NOTIFY surfaceChanged)
    Q_PROPERTY(QString text READ text NOTIFY surfaceChanged)
    Q_PROPERTY(bool showsAssistButton READ showsAssistButton NOTIFY surfaceChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY surfaceChanged)
    // AssistForm: 0 on, 1 off in the workspace, 2 the turn-on button.
    Q_PROPERTY(int assistForm READ assistFormValue NOTIFY surfaceChanged)
    Q_PROPERTY(QString assistTitle READ assistTitle NOTIFY surfaceChanged)
    Q_PROPERTY(QString assistTooltip READ assistTooltip NOTIFY surfaceChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(bool turningOn READ turningOn NOTIFY turningOnChanged)
    // The transcript surface's last in-person switch: {enabled, at}, empty for none.
    Q_PROPERTY(QVariantMap inPersonChange READ inPersonChange NOTIFY inPersonChangeChanged)

public:
    explicit AskSurfaceModel(QObject* parent = nullptr);
    ~AskSurfaceModel() override;

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void setWorkspace(MeetingWorkspaceModel* workspace);
    [[nodiscard]] accounts::AssistSettings* assist() const { return assist_; }
    void setAssist(accounts::AssistSettings* assist);
    [[nodiscard]] QObject* assistObject() const;
    void setAssistObject(QObject* assist);

    [[nodiscard]] AskInputs inputs() const;
    [[nodiscard]] const AskSurface& surface() const { return surface_; }
    [[nodiscard]] const AssistButtonState& button() const { return button_; }
    [[nodiscard]] int contentValue() const { return int(surface_.content); }
    [[nodiscard]] QString text() const { return surface_.text; }
    [[nodiscard]] bool showsAssistButton() const { return surface_.showsAssistButton; }
    [[nodiscard]] QString problem() const { return surface_.problem.value_or(QString()); }
    [[nodiscard]] int assistFormValue() const { return int(button_.form); }
    [[nodiscard]] QString assistTitle() const { return button_.title; }
    [[nodiscard]] QString assistTooltip() const { return button_.tooltip; }
    [[nodiscard]] bool confirming() const { return confirming_; }
    [[nodiscard]] bool turningOn() const { return turningOn_; }
    [[nodiscard]] QVariantMap inPersonChange() const;

    // The turn-on button: asks for confirmation (nothing while a move to the service runs).
    Q_INVOKABLE void requestTurnOn();
    // The dialog's answers. Confirming starts the move once; a second confirmation meanwhile
    // does nothing.
    Q_INVOKABLE void confirmTurnOn();
    Q_INVOKABLE void cancelTurnOn();
    // Re-reads everything (the recorder's account capability has no signal of its own).
    Q_INVOKABLE void refresh();

signals:
    void workspaceChanged();
    void assistChanged();
    void surfaceChanged();
    void confirmingChanged();
    void turningOnChanged();
    void inPersonChangeChanged();

private:
    void setConfirming(bool on);
    void setTurningOn(bool on);
    static QCoro::Task<void> runTurnOn(QPointer<AskSurfaceModel> self);

    QPointer<MeetingWorkspaceModel> workspace_;
    QPointer<accounts::AssistSettings> assist_;
    AskSurface surface_;
    AssistButtonState button_;
    bool confirming_ = false;
    bool turningOn_ = false;
};

}  // namespace velto::ui::live
