#pragma once
// A correctable passage, one of its lines and a people picker over a private temporary library,
// for the previews and the view tests. The passage has three lines of one speaker ("room": an
// unnamed room speaker; "me"; "named": a listed speaker); `edited` gives its second line an
// original text. A `synced` meeting talks to the fake service (tests/fakes), which holds every
// request about the meeting's lines and speakers until answerService() answers them with a failure
// (each held correction then fails). Actions the page would take are
// written to `log` ("play:<line>", "changed", "copy:<text>"); changed() reloads the transcript.
#include "ui/transcript/CorrectablePassageModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <qqmlintegration.h>

namespace velto {
namespace fakes {
class FakeVeltoService;
}
namespace core {
class Preferences;
}
namespace store {
class AppDatabase;
}
}  // namespace velto

namespace velto::ui::transcript {

class CorrectionSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString speaker MEMBER speaker_ NOTIFY setupChanged)
    Q_PROPERTY(bool canCorrect MEMBER canCorrect_ NOTIFY setupChanged)
    Q_PROPERTY(bool synced MEMBER synced_ NOTIFY setupChanged)
    Q_PROPERTY(bool edited MEMBER edited_ NOTIFY setupChanged)
    // Which lines can be played: "all", "none" or "third".
    Q_PROPERTY(QString playable MEMBER playable_ NOTIFY setupChanged)
    Q_PROPERTY(velto::ui::transcript::CorrectablePassageModel* passage READ passage NOTIFY builtChanged)
    Q_PROPERTY(velto::ui::transcript::CorrectableLineModel* line READ line NOTIFY builtChanged)
    Q_PROPERTY(velto::ui::transcript::PeoplePickerModel* picker READ picker NOTIFY builtChanged)
    Q_PROPERTY(QStringList log READ log NOTIFY logChanged)
    Q_PROPERTY(int heldRequests READ heldRequests NOTIFY heldRequestsChanged)

public:
    explicit CorrectionSample(QObject* parent = nullptr);
    ~CorrectionSample() override;

    CorrectablePassageModel* passage();
    CorrectableLineModel* line();
    PeoplePickerModel* picker();
    [[nodiscard]] const QStringList& log() const { return log_; }
    [[nodiscard]] int heldRequests() const;

    // Drops every held request and stops listening; the corrections waiting on them fail.
    Q_INVOKABLE void answerService();
    // The picker with attendees and directory people as a finished lookup would leave them.
    Q_INVOKABLE void fillPicker(bool withFailure);
    // Gives the passage to "others" on a synced meeting and drops the request: returns once the
    // change has failed (or five seconds passed).
    Q_INVOKABLE void failSpeakerChange();
    // The text of a stored line (0, 1, 2), read back from the library.
    Q_INVOKABLE QString storedText(int index) const;
    Q_INVOKABLE QString storedSpeaker(int index) const;

signals:
    void setupChanged();
    void builtChanged();
    void logChanged();
    void heldRequestsChanged();

private:
    void build();
    void reload();
    void append(const QString& entry);
    CorrectablePassageInputs passageInputs() const;

    QString speaker_ = QStringLiteral("room");
    bool canCorrect_ = true;
    bool synced_ = false;
    bool edited_ = false;
    QString playable_ = QStringLiteral("all");
    QStringList log_;
    QTemporaryDir dir_;
    std::unique_ptr<core::Preferences> preferences_;
    std::shared_ptr<store::AppDatabase> database_;
    std::unique_ptr<store::MeetingLibrary> library_;
    std::unique_ptr<fakes::FakeVeltoService> service_;
    int held_ = 0;
    std::shared_ptr<api::VeltoClient> client_;
    std::unique_ptr<TranscriptCorrections> corrections_;
    store::model::StoredMeeting meeting_;
    std::vector<QUuid> lineIds_;
    std::unique_ptr<CorrectablePassageModel> passage_;
    std::unique_ptr<CorrectableLineModel> line_;
    std::unique_ptr<PeoplePickerModel> picker_;
};

}  // namespace velto::ui::transcript
