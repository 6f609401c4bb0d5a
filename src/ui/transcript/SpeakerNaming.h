#pragma once
// The state behind the speaker-naming views. NameSpeakerFormModel: the typed name, whether a
// save runs and the last failure; submit() asks for a save (saveRequested) only for a name that
// normalizes to one and while no save runs; the owner answers with finishSave(failure), empty on
// success (then the form closes). LiveVoiceNamingState: the one voice and passage of a transcript
// whose form is open.

#include <QObject>
#include <QQmlEngine>
#include <QUuid>
#include <optional>

namespace velto::ui::transcript {

class NameSpeakerFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit NameSpeakerFormModel(QObject* parent = nullptr) : QObject(parent) {}

    QString name() const { return name_; }
    void setName(const QString& name);
    bool isSaving() const { return isSaving_; }
    QString failure() const { return failure_; }
    bool hasName() const;
    bool canSave() const { return hasName() && !isSaving_; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void finishSave(const QString& failure);

signals:
    void nameChanged();
    void isSavingChanged();
    void failureChanged();
    void canSaveChanged();
    void saveRequested(const QString& name);  // the name as typed
    void closeRequested();

private:
    void setSaving(bool on);
    void setFailure(const QString& failure);

    QString name_;
    bool isSaving_ = false;
    QString failure_;
};

struct LiveVoiceNaming {
    QString voiceId;
    QUuid passageId;
    bool operator==(const LiveVoiceNaming&) const = default;
};

class LiveVoiceNamingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString voiceId READ voiceId NOTIFY changed)
    Q_PROPERTY(QString passageId READ passageId NOTIFY changed)

public:
    explicit LiveVoiceNamingState(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<LiveVoiceNaming>& value() const { return value_; }
    bool isOpen() const { return value_.has_value(); }
    QString voiceId() const { return value_ ? value_->voiceId : QString(); }
    QString passageId() const { return value_ ? value_->passageId.toString(QUuid::WithoutBraces) : QString(); }

    Q_INVOKABLE bool names(const QString& voiceId, const QString& passageId) const;
    Q_INVOKABLE void open(const QString& voiceId, const QString& passageId);
    // Clears the value only while it still names this voice and passage.
    Q_INVOKABLE void closeIfNaming(const QString& voiceId, const QString& passageId);

    void set(std::optional<LiveVoiceNaming> value);

signals:
    void changed();

private:
    std::optional<LiveVoiceNaming> value_;
};

}  // namespace velto::ui::transcript
