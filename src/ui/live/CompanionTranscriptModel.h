#pragma once
// What a live transcript list shows: the workspace's lines grouped into the recent passages, as
// rows of a passage list. While a naming form is open the rows stay as they were when it opened
// (freeze(), called just before the form opens); when the form closes they follow the lines
// again at once. Switching the form from one voice to another keeps them frozen.

#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/transcript/PassageListModel.h"
#include "ui/transcript/SpeakerNaming.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::live {

class CompanionTranscriptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
    Q_PROPERTY(velto::ui::transcript::LiveVoiceNamingState* naming READ naming CONSTANT)
    Q_PROPERTY(velto::ui::transcript::PassageListModel* passages READ passages CONSTANT)
    Q_PROPERTY(bool frozen READ frozen NOTIFY frozenChanged)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY hasLinesChanged)

public:
    explicit CompanionTranscriptModel(QObject* parent = nullptr);

    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void setWorkspace(MeetingWorkspaceModel* workspace);
    [[nodiscard]] transcript::LiveVoiceNamingState* naming() const { return naming_; }
    [[nodiscard]] transcript::PassageListModel* passages() const { return passages_; }
    [[nodiscard]] bool frozen() const { return frozen_; }
    // The recorder has a visible line (whatever the frozen rows hold).
    [[nodiscard]] bool hasLines() const { return workspace_ && workspace_->lineCount() > 0; }

    // Keeps the rows as drawn now, until the naming form closes.
    Q_INVOKABLE void freeze();

signals:
    void workspaceChanged();
    void frozenChanged();
    void hasLinesChanged();

private:
    void regroup();
    void namingChanged();

    QPointer<MeetingWorkspaceModel> workspace_;
    QMetaObject::Connection linesConnection_;
    transcript::LiveVoiceNamingState* naming_;
    transcript::PassageListModel* passages_;
    bool frozen_ = false;
    bool hadLines_ = false;
};

}  // namespace velto::ui::live
