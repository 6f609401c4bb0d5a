#pragma once
// Sample Ask objects for the previews and view tests: two sessions, a dictation over stand-in ports
// whose microphone choice the sample sets (a run listens; its engine speaks only when told to), and
// a client of the preview's fake service (AskPreviewService). `ask` puts the first session into
// asking until `endAsking`. With `installs` the sample is the Ask environment's. No audio.
#include "ask/AskSession.h"
#include "ask/dictation/AskDictation.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::api {
class VeltoClient;
}

namespace velto::ask::views {

class SampleDictationRecorder;
class AskPreviewService;
class SampleDictationEngines;

class AskSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::AskSession* session READ session CONSTANT)
    Q_PROPERTY(velto::ask::AskSession* other READ other CONSTANT)
    Q_PROPERTY(velto::ask::dictation::AskDictation* dictation READ dictation CONSTANT)
    // The recorder's choice as AskDictation gives it (kind 0 typing only, 1 free, 2 recording).
    Q_PROPERTY(int microphoneKind READ microphoneKind WRITE setMicrophoneKind NOTIFY microphoneChanged)
    Q_PROPERTY(int microphoneReason READ microphoneReason WRITE setMicrophoneReason NOTIFY microphoneChanged)
    // Set before the first toggle: starts fail with the denied microphone.
    Q_PROPERTY(bool denied MEMBER denied_)
    // Makes the sample's client and dictation the Ask environment's.
    Q_PROPERTY(bool installs READ installs WRITE setInstalls)
    Q_PROPERTY(int menuRequests READ menuRequests)
    // The preview service's menus fail.
    Q_PROPERTY(bool menuFails READ menuFails WRITE setMenuFails)

public:
    explicit AskSample(QObject* parent = nullptr);
    ~AskSample() override;

    [[nodiscard]] velto::ask::AskSession* session() const { return session_.get(); }
    [[nodiscard]] velto::ask::AskSession* other() const { return other_.get(); }
    [[nodiscard]] velto::ask::dictation::AskDictation* dictation() const { return dictation_.get(); }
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
    // A file uploaded to the preview service ("slow…" keeps uploading); one that cannot be read.
    Q_INVOKABLE void attach(const QString& name);
    Q_INVOKABLE void attachUnreadable(const QString& name);
    Q_INVOKABLE void loadModels();
    // A session of a stored chat that asks with `model` (the chat session).
    Q_INVOKABLE velto::ask::AskSession* chatSession(const QString& model);
    // A turn's attachments as the service sends them: a report, a table, a picture, a removed
    // file that still opens, and one whose link is gone.
    Q_INVOKABLE QVariantList turnAttachments() const;

    [[nodiscard]] bool installs() const { return installs_; }
    void setInstalls(bool on);
    [[nodiscard]] int menuRequests() const;
    [[nodiscard]] bool menuFails() const;
    void setMenuFails(bool fails);
    [[nodiscard]] api::VeltoClient& client();

signals:
    void microphoneChanged();
    void askingEnded();

private:
    std::unique_ptr<velto::ask::AskSession> session_;
    std::unique_ptr<velto::ask::AskSession> other_;
    std::unique_ptr<velto::ask::AskSession> chat_;
    std::shared_ptr<SampleDictationRecorder> recorder_;
    std::shared_ptr<SampleDictationEngines> engines_;
    std::shared_ptr<velto::ask::dictation::AskDictation> dictation_;
    std::unique_ptr<AskPreviewService> service_;
    std::unique_ptr<api::VeltoClient> client_;
    bool denied_ = false;
    bool installs_ = false;
};

}  // namespace velto::ui::ask
