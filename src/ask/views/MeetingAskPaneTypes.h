#pragma once
// The live meeting's Ask pane as its view sees it: the pane's model over the Ask environment's
// dock store, account, client, recorder and assist settings, following the environment when the
// application sets it.
#include "ask/pane/MeetingAskPaneModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ask::views {

class EnvironmentMeetingAskPane : public velto::ask::pane::MeetingAskPaneModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeetingAskPaneModel)

public:
    explicit EnvironmentMeetingAskPane(QObject* parent = nullptr);

private:
    void follow();
};

}  // namespace velto::ui::ask
