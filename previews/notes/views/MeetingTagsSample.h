#pragma once
// A tags row's model over a private temporary library, for the previews and the view tests:
// a local meeting with a note and the given tags, the first removal optionally waiting, and an
// optional tag failure reported by the note writer.
#include "notes/views/MeetingTagsModel.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <qqmlintegration.h>

namespace velto {
namespace core {
class Preferences;
}
namespace store {
class AppDatabase;
}
}  // namespace velto

namespace velto::notes::views {

class ScriptedTagNoteWriter;

class MeetingTagsSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tagNames MEMBER tagNames_ NOTIFY setupChanged)
    Q_PROPERTY(bool removalWaiting MEMBER removalWaiting_ NOTIFY setupChanged)
    Q_PROPERTY(QString writerProblem MEMBER writerProblem_ NOTIFY setupChanged)
    Q_PROPERTY(bool emptyTopics MEMBER emptyTopics_ NOTIFY setupChanged)
    Q_PROPERTY(velto::notes::views::MeetingTagsModel* model READ model NOTIFY modelChanged)

public:
    explicit MeetingTagsSample(QObject* parent = nullptr);
    ~MeetingTagsSample() override;
    MeetingTagsModel* model();

signals:
    void setupChanged();
    void modelChanged();

private:
    QStringList tagNames_;
    bool removalWaiting_ = false;
    QString writerProblem_;
    bool emptyTopics_ = false;
    QTemporaryDir dir_;
    std::unique_ptr<core::Preferences> preferences_;
    std::shared_ptr<store::AppDatabase> database_;
    std::unique_ptr<store::MeetingLibrary> library_;
    std::unique_ptr<ScriptedTagNoteWriter> writer_;
    std::unique_ptr<MeetingTagsModel> model_;
};

}  // namespace velto::notes::views
