#pragma once
// A meeting page over memory-held surroundings with the development service's demo meeting
// "Roadmap review", for the previews and the view tests. `kind` chooses the page:
//   "notes"      a local meeting with a note, screenshots and a personal note (the notes tab);
//   "transcript" the same meeting opened on its transcript;
//   "finishing"  the meeting while the recorder finishes it;
//   "offline"    a cloud meeting of the workspace, read while offline;
//   "voice"      a voice note without a note;
//   "cloud"      a cloud meeting whose service copy allows every action.
#include "ui/meeting/MeetingDetailModel.h"
#include "ui/meeting/MemoryMeetingPage.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <qqmlintegration.h>

namespace velto::ui::meeting {

class MeetingPageSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER kind_ NOTIFY kindChanged)
    Q_PROPERTY(velto::ui::meeting::MeetingDetailModel* model READ model NOTIFY modelChanged)

public:
    explicit MeetingPageSample(QObject* parent = nullptr);
    ~MeetingPageSample() override;
    MeetingDetailModel* model();
    [[nodiscard]] MemoryMeetingPage& services() { return services_; }
    // The recorder is done with the finishing meeting.
    Q_INVOKABLE void finishRecording();
    // The page's filings so far, each "<folder id>:<true or false>".
    Q_INVOKABLE QStringList filings() const;

signals:
    void kindChanged();
    void modelChanged();

private:
    void build();
    QString kind_ = QStringLiteral("notes");
    QTemporaryDir dir_;
    MemoryMeetingPage services_;
    std::unique_ptr<MeetingDetailModel> model_;
    QUuid id_;
};

}  // namespace velto::ui::meeting
