#pragma once
// What the correctable line and the correctable passage share: the hover, saving and failure
// state, the speaker menu, the sheet being shown (the people picker, or the naming form for an
// unnamed voice) and the one correction runner. A run clears the failure and sets the saving flag
// at once, awaits the store, emits changed() on success (the page then reloads the transcript) or
// shows the failure, and ends the saving flag either way.

#include "store/model/MeetingTranscript.h"
#include "store/model/StoredMeeting.h"
#include "ui/transcript/PeoplePickerModel.h"
#include "ui/transcript/SpeakerMenu.h"
#include "ui/transcript/SpeakerNaming.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::transcript {

class CorrectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the line and passage models")
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool isHovering READ isHovering WRITE setHovering NOTIFY isHoveringChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(QString speakerKey READ speakerKey NOTIFY inputsChanged)
    Q_PROPERTY(QString speakerName READ speakerName NOTIFY inputsChanged)
    // The unnamed room speaker's naming button is offered.
    Q_PROPERTY(bool needsName READ needsName NOTIFY inputsChanged)
    Q_PROPERTY(velto::ui::transcript::SpeakerMenuModel* speakerMenu READ speakerMenu CONSTANT)
    // The sheet shown: its purpose's identifier, empty for none.
    Q_PROPERTY(QString pickerId READ pickerId NOTIFY pickerChanged)
    Q_PROPERTY(bool showsNamingForm READ showsNamingForm NOTIFY pickerChanged)
    Q_PROPERTY(velto::ui::transcript::PeoplePickerModel* peoplePicker READ peoplePicker NOTIFY pickerChanged)

public:
    CorrectionViewModel(CorrectionServices services, QObject* parent = nullptr);
    ~CorrectionViewModel() override;

    [[nodiscard]] bool isEditing() const { return isEditing_; }
    [[nodiscard]] bool isHovering() const { return isHovering_; }
    void setHovering(bool on);
    [[nodiscard]] bool isSaving() const { return isSaving_; }
    [[nodiscard]] const QString& failure() const { return failure_; }
    [[nodiscard]] const store::model::StoredMeeting& meeting() const { return meeting_; }
    [[nodiscard]] const store::model::MeetingTranscript& transcript() const { return transcript_; }
    [[nodiscard]] virtual QString speakerKey() const = 0;
    [[nodiscard]] virtual QString speakerName() const = 0;
    [[nodiscard]] virtual bool needsName() const;
    [[nodiscard]] SpeakerMenuModel* speakerMenu() { return &menu_; }
    [[nodiscard]] const std::optional<PickerPurpose>& picker() const { return picker_; }
    [[nodiscard]] QString pickerId() const { return picker_ ? picker_->identifier() : QString(); }
    [[nodiscard]] bool showsNamingForm() const { return picker_ && !picker_->showsPeoplePicker(); }
    [[nodiscard]] PeoplePickerModel* peoplePicker() const { return peoplePicker_; }

    // The sheet's purpose, as the speaker menu asks for it; none closes it.
    void setPicker(std::optional<PickerPurpose> purpose);
    Q_INVOKABLE void closePicker() { setPicker(std::nullopt); }
    // The naming button or the voice's naming form saves: the name goes to the store under the key,
    // then changed(); the form is told the outcome.
    Q_INVOKABLE void saveName(const QString& key, const QString& name, velto::ui::transcript::NameSpeakerFormModel* form);
    // The people picker's choice, for the sheet's purpose: a speaker's person link, or this view's
    // lines given to the person; emits changed() on success, and also after a failure that may
    // have changed some lines. Throws what the store threw.
    QCoro::Task<> pickPerson(api::DirectoryPerson person);

signals:
    void isEditingChanged();
    void isHoveringChanged();
    void isSavingChanged();
    void failureChanged();
    void inputsChanged();
    void pickerChanged();
    // A correction succeeded: the page reads the transcript again.
    void changed();

protected:
    // Gives this view's lines (one line, or a passage's lines) to the person.
    virtual QCoro::Task<> assignToPerson(api::DirectoryPerson person) = 0;
    // Whether a failed assignment may have changed some of the lines already.
    [[nodiscard]] virtual bool assignsLineByLine() const { return false; }
    // Runs the work as a correction; with `reloadAfterFailure` a failed run also emits changed()
    // (for work that may have changed part of the transcript before it failed).
    void runCorrection(std::function<QCoro::Task<>()> work, bool reloadAfterFailure = false);
    void setEditing(bool on);
    void setFailure(const QString& failure);
    void setTranscript(store::model::StoredMeeting meeting, store::model::MeetingTranscript transcript);
    // Refreshes the speaker menu from the current speaker.
    void updateMenu();
    [[nodiscard]] TranscriptCorrections& store() const { return *services_.corrections; }

    CorrectionServices services_;

private:
    QCoro::Task<> run(std::function<QCoro::Task<>()> work, bool reloadAfterFailure);
    QCoro::Task<> runNaming(QString key, QString name, QPointer<NameSpeakerFormModel> form);
    void setSaving(bool on);

    store::model::StoredMeeting meeting_;
    store::model::MeetingTranscript transcript_;
    bool isEditing_ = false;
    bool isHovering_ = false;
    bool isSaving_ = false;
    QString failure_;
    SpeakerMenuModel menu_;
    std::optional<PickerPurpose> picker_;
    PeoplePickerModel* peoplePicker_ = nullptr;
};

}  // namespace velto::ui::transcript
