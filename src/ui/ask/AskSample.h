#pragma once
// Sample Ask objects for the previews and view tests: two sessions, and a dictation over stand-in
// ports whose microphone choice the sample sets. A run of it listens (its engine never speaks
// unless told to); `ask` puts the first session into asking until `endAsking`. No audio, no
// service traffic.
#include "ask/AskSession.h"
#include "ask/dictation/AskDictation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::api {
class VeltoClient;
}

namespace velto::ui::ask {

class SampleDictationRecorder;
class SampleDictationEngines;

class AskSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskSession* session READ session CONSTANT)
    Q_PROPERTY(velto::ask::AskSession* other READ other CONSTANT)
    Q_PROPERTY(velto::ask::AskDictation* dictation READ dictation CONSTANT)
    // The recorder's choice as AskDictation gives it (kind 0 typing only, 1 free, 2 recording).
    Q_PROPERTY(int microphoneKind READ microphoneKind WRITE setMicrophoneKind NOTIFY microphoneChanged)
    Q_PROPERTY(int microphoneReason READ microphoneReason WRITE setMicrophoneReason NOTIFY microphoneChanged)
    // Set before the first toggle: starts fail with the denied microphone.
    Q_PROPERTY(bool denied MEMBER denied_)

public:
    explicit AskSample(QObject* parent = nullptr);
    ~AskSample() override;

    [[nodiscard]] velto::ask::AskSession* session() const { return session_.get(); }
    [[nodiscard]] velto::ask::AskSession* other() const { return other_.get(); }
    [[nodiscard]] velto::ask::AskDictation* dictation() const { return dictation_.get(); }
    [[nodiscard]] int microphoneKind() const;
    [[nodiscard]] int microphoneReason() const;
    void setMicrophoneKind(int kind);
    void setMicrophoneReason(int reason);

    // Starts dictating into `session` for `owner`, as its button would.
    Q_INVOKABLE void listen(velto::ask::AskSession* session, const QString& owner);
    // The listening engine's text, as a preview or a final.
    Q_INVOKABLE void say(const QString& text, bool isFinal);
    // Sends the first session's draft; it asks until endAsking.
    Q_INVOKABLE void ask();
    Q_INVOKABLE void endAsking();

signals:
    void microphoneChanged();
    void askingEnded();

private:
    std::unique_ptr<velto::ask::AskSession> session_;
    std::unique_ptr<velto::ask::AskSession> other_;
    std::shared_ptr<SampleDictationRecorder> recorder_;
    std::shared_ptr<SampleDictationEngines> engines_;
    std::shared_ptr<velto::ask::AskDictation> dictation_;
    std::unique_ptr<api::VeltoClient> client_;
    bool denied_ = false;
};

}  // namespace velto::ui::ask
