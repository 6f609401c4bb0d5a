#pragma once
// MeetingWorkspaceModel: the one model through which every live view sees the capture that runs.
// It wraps the recorder and adds the presentation flags (each notifies only on a real change),
// the recorder's visible lines as display lines with their speaker labels, and a few derived
// values. It neither captures nor stores anything, and never navigates. Ending a meeting goes
// through the capture coordinator (the `endMeeting` action given at creation). Main thread only.

#include "recorder/MeetingRecorder.h"
#include "ui/kit/Marks.h"
#include "ui/transcript/PassageLine.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::live {

class LiveLineListModel;

class MeetingWorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the one workspace model.")
    Q_PROPERTY(velto::recorder::MeetingRecorder* recorder READ recorderObject CONSTANT)
    Q_PROPERTY(bool wantsPresented READ wantsPresented WRITE setWantsPresented NOTIFY wantsPresentedChanged)
    Q_PROPERTY(bool isTranscriptExpanded READ isTranscriptExpanded WRITE setTranscriptExpanded NOTIFY isTranscriptExpandedChanged)
    Q_PROPERTY(bool opensOnTranscript READ opensOnTranscript WRITE setOpensOnTranscript NOTIFY opensOnTranscriptChanged)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAt NOTIFY startedAtChanged)
    Q_PROPERTY(QString cloudMeetingId READ cloudMeetingIdText NOTIFY cloudMeetingIdChanged)
    Q_PROPERTY(bool canToggleAudioTake READ canToggleAudioTake NOTIFY canToggleAudioTakeChanged)
    Q_PROPERTY(QString noteDraft READ noteDraft WRITE setNoteDraft NOTIFY noteDraftChanged)
    Q_PROPERTY(velto::ui::live::LiveLineListModel* lines READ lineModel CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    // The last settled line, read as "Speaker: text" (empty before the first): what a screen
    // reader says of a new line and on request.
    Q_PROPERTY(QString latestLine READ latestLine NOTIFY linesChanged)

public:
    // One transcript line as the live views show it.
    struct Line {
        QUuid id;
        QString speaker;
        QString text;
        bool isMe = false;
        bool isFinal = false;
        double start = 0;
        double end = 0;
        std::optional<QString> language;
        std::optional<QString> speakerId;  // room lines only
        bool isUnnamedVoice = false;       // an in-room voice still under its automatic name
        bool operator==(const Line&) const = default;

        // The grouping keys: speaker·speakerId·language, and isMe·speaker·speakerId.
        [[nodiscard]] QString passageKey() const;
        [[nodiscard]] QString turnKey() const;
    };

    // `endMeeting` ends a recording meeting through the capture coordinator.
    MeetingWorkspaceModel(recorder::MeetingRecorder& recorder, std::function<void()> endMeeting,
                          QObject* parent = nullptr);
    ~MeetingWorkspaceModel() override;

    [[nodiscard]] recorder::MeetingRecorder& recorder() const { return recorder_; }
    [[nodiscard]] recorder::MeetingRecorder* recorderObject() const { return &recorder_; }

    [[nodiscard]] bool wantsPresented() const { return wantsPresented_; }
    void setWantsPresented(bool value);
    [[nodiscard]] bool isTranscriptExpanded() const { return isTranscriptExpanded_; }
    void setTranscriptExpanded(bool value);
    [[nodiscard]] bool opensOnTranscript() const { return opensOnTranscript_; }
    void setOpensOnTranscript(bool value);

    // Shows the capture: the transcript collapsed, then presented.
    Q_INVOKABLE void present();
    // Presents only while the recorder prepares, records or finishes.
    Q_INVOKABLE void presentIfCapturing();
    // Hides the capture: not presented, then the transcript collapsed.
    Q_INVOKABLE void dismiss();
    // Presented while the recorder is not idle (a failed capture stays readable).
    [[nodiscard]] bool isPresented() const;
    // The recording's start; the finishing meeting's start; otherwise now.
    [[nodiscard]] QDateTime startedAt() const;
    [[nodiscard]] std::optional<QString> cloudMeetingId() const;
    [[nodiscard]] QString cloudMeetingIdText() const { return cloudMeetingId().value_or(QString()); }
    // While recording: when not paused, or paused with a take running (which may be stopped).
    [[nodiscard]] bool canToggleAudioTake() const;
    // Starts or stops the audio take, only when canToggleAudioTake.
    Q_INVOKABLE void toggleAudioTake();
    // Recording: ends the meeting through the coordinator; failed: dismisses; otherwise nothing.
    Q_INVOKABLE void end();
    [[nodiscard]] QString noteDraft() const { return recorder_.noteDraft(); }
    void setNoteDraft(const QString& text) { recorder_.setNoteDraft(text); }
    // Forces a language on the recorder and every running transcriber (empty: automatic).
    Q_INVOKABLE void setLanguage(const QString& code);
    void setLanguage(std::optional<QString> code);
    // Ends a voice note without keeping it (nothing for a meeting).
    Q_INVOKABLE void finish();
    QCoro::Task<void> finishing();
    // Switches in-person mode; the recorder decides whether anything happens.
    Q_INVOKABLE void setInPerson(bool enabled);
    // Names an in-room voice.
    Q_INVOKABLE void nameSpeaker(const QString& voiceId, const QString& name);

    // The recorder's visible lines as display lines, in order.
    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    [[nodiscard]] int lineCount() const { return int(lines_.size()); }
    [[nodiscard]] QString latestLine() const;
    [[nodiscard]] LiveLineListModel* lineModel() const { return lineModel_; }
    [[nodiscard]] Line makeLine(const recorder::Line& line) const;

signals:
    void wantsPresentedChanged();
    void isTranscriptExpandedChanged();
    void opensOnTranscriptChanged();
    void isPresentedChanged();
    void startedAtChanged();
    void cloudMeetingIdChanged();
    void canToggleAudioTakeChanged();
    void noteDraftChanged();
    void linesChanged();

private:
    void watchState();
    void refreshLines();

    recorder::MeetingRecorder& recorder_;
    std::function<void()> endMeeting_;
    bool wantsPresented_ = false;
    bool isTranscriptExpanded_ = false;
    bool opensOnTranscript_ = false;
    std::vector<Line> lines_;
    LiveLineListModel* lineModel_ = nullptr;
    // Lines come faster than a frame is worth: they show on the marks' next beat.
    kit::OnMarkBeat linesOnBeat_{[this] { refreshLines(); }};
};

// The display lines as a list: roles lineId, speaker, text, isMe, isFinal, start, end,
// language, speakerId, isUnnamedVoice.
class LiveLineListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace model's lines.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, SpeakerRole, TextRole, IsMeRole, IsFinalRole, StartRole, EndRole, LanguageRole,
        SpeakerIdRole, IsUnnamedVoiceRole
    };
    explicit LiveLineListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(lines_.size()); }
    void reset(std::vector<MeetingWorkspaceModel::Line> lines);

signals:
    void countChanged();

private:
    std::vector<MeetingWorkspaceModel::Line> lines_;
};

}  // namespace velto::ui::live

namespace velto::ui::transcript {

// The display line: passages by label, speaker id and language; turns by who speaks.
template <>
struct LineTraits<live::MeetingWorkspaceModel::Line> {
    using L = live::MeetingWorkspaceModel::Line;
    static QUuid id(const L& l) { return l.id; }
    static const QString& text(const L& l) { return l.text; }
    static bool isFinal(const L& l) { return l.isFinal; }
    static QString presentationKey(const L& l) { return l.id.toString(QUuid::WithoutBraces); }
    static double start(const L& l) { return l.start; }
    static double end(const L& l) { return l.end; }
    static QString passageKey(const L& l) { return l.passageKey(); }
    static QString turnKey(const L& l) { return l.turnKey(); }
    // Equal passage keys, field by field (no key text is built while grouping).
    static bool samePassage(const L& a, const L& b) {
        return a.speaker == b.speaker && a.speakerId.value_or(QString()) == b.speakerId.value_or(QString()) &&
               a.language.value_or(QString()) == b.language.value_or(QString());
    }
};

static_assert(PassageLine<live::MeetingWorkspaceModel::Line>);

}  // namespace velto::ui::transcript
