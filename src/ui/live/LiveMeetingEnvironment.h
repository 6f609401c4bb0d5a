#pragma once
// Where the live meeting page and the voice note layer find their models: the application sets
// them before the main window loads; previews and view tests give theirs to the views directly.

#include "ui/live/LiveMeetingPageModel.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::live {

class LiveMeetingEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::live::LiveMeetingPageModel* page READ page NOTIFY changed)
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspace NOTIFY changed)

public:
    static LiveMeetingEnvironment* create(QQmlEngine*, QJSEngine*);
    static LiveMeetingEnvironment& shared();
    [[nodiscard]] LiveMeetingPageModel* page() const { return page_; }
    [[nodiscard]] MeetingWorkspaceModel* workspace() const { return workspace_; }
    void set(MeetingWorkspaceModel* workspace, LiveMeetingPageModel* page);

signals:
    void changed();

private:
    explicit LiveMeetingEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<MeetingWorkspaceModel> workspace_;
    QPointer<LiveMeetingPageModel> page_;
};

}  // namespace velto::ui::live
