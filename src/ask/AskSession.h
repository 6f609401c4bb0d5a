#pragma once
// AskSession: one Ask conversation on the main thread. The user sends a question, sees the
// answering model and the answer text arrive, may stop it; files attached to the composer upload at
// once, and the menu of answering models follows the ready files. Every request carries a token
// (`generation`); a result whose token is no longer current changes nothing, which is how stopping,
// resetting and a newer question silence a request still under way.
//
// Each assignment notifies only when the value changes; `lastMeetingContext` notifies on every
// assignment, and in-place changes (a turn appended, a file added, changed or removed, a delta
// appended to the partial answer) always notify.
#include "api/AskRecords.h"
#include "api/RequestCancel.h"
#include "ask/AskComposerFile.h"
#include "ask/AskListModels.h"
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::ask {

class AskSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(StateKind stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(QString stateMessage READ stateMessage NOTIFY stateChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString title READ title NOTIFY conversationChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY conversationChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY composerChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY composerChanged)
    Q_PROPERTY(bool canAttachMore READ canAttachMore NOTIFY composerChanged)
    Q_PROPERTY(QString pendingQuestion READ pendingQuestionText NOTIFY pendingQuestionChanged)
    Q_PROPERTY(bool hasPendingQuestion READ hasPendingQuestion NOTIFY pendingQuestionChanged)
    Q_PROPERTY(QString partial READ partial NOTIFY partialChanged)
    Q_PROPERTY(QString chatId READ chatIdText NOTIFY chatIdChanged)
    Q_PROPERTY(QString modelId READ modelIdText NOTIFY modelChanged)
    Q_PROPERTY(QString modelError READ modelErrorText NOTIFY modelErrorChanged)
    Q_PROPERTY(bool loadingModels READ loadingModels NOTIFY loadingModelsChanged)
    Q_PROPERTY(bool selectingModel READ selectingModel NOTIFY selectingModelChanged)
    Q_PROPERTY(QString answeringModelLabel READ answeringModelLabel NOTIFY answeringModelChanged)
    Q_PROPERTY(QObject* turns READ turnsModel CONSTANT)
    Q_PROPERTY(QObject* files READ filesModel CONSTANT)

public:
    enum class StateKind { idle, asking, stopped, failed };
    Q_ENUM(StateKind)
    struct State {
        StateKind kind = StateKind::idle;
        QString message;  // only for failed
        friend bool operator==(const State&, const State&) = default;
    };

    // The caller's step run once a question is accepted: none to go on, a text to refuse with it.
    using Prepare = std::function<QCoro::Task<std::optional<QString>>()>;

    AskSession(api::AskScope scope, QString label, QObject* parent = nullptr);
    // A stored chat: its scope, id, turns and model.
    AskSession(const api::AskChat& chat, QString label, QObject* parent = nullptr);
    ~AskSession() override;

    [[nodiscard]] QString id() const { return id_.toString(QUuid::WithoutBraces); }
    [[nodiscard]] const QUuid& uuid() const { return id_; }
    [[nodiscard]] const QString& label() const { return label_; }
    [[nodiscard]] const api::AskScope& scope() const { return scope_; }
    [[nodiscard]] const State& state() const { return state_; }
    [[nodiscard]] StateKind stateKind() const { return state_.kind; }
    [[nodiscard]] QString stateMessage() const { return state_.message; }
    [[nodiscard]] const QString& draft() const { return draft_; }
    Q_INVOKABLE void setDraft(const QString& draft);
    [[nodiscard]] const std::optional<api::AskMeetingContext>& lastMeetingContext() const { return lastMeetingContext_; }
    [[nodiscard]] const std::optional<QString>& lastQuickActionQuestion() const { return lastQuickActionQuestion_; }
    [[nodiscard]] const std::optional<QString>& chatId() const { return chatId_; }
    [[nodiscard]] QString chatIdText() const { return chatId_.value_or(QString()); }
    [[nodiscard]] const std::vector<api::AskTurn>& turns() const { return turns_->items(); }
    [[nodiscard]] const std::optional<QString>& pendingQuestion() const { return pendingQuestion_; }
    [[nodiscard]] QString pendingQuestionText() const { return pendingQuestion_.value_or(QString()); }
    [[nodiscard]] bool hasPendingQuestion() const { return pendingQuestion_.has_value(); }
    [[nodiscard]] const std::vector<api::AskAttachment>& pendingAttachments() const { return pendingAttachments_; }
    [[nodiscard]] const QString& partial() const { return partial_; }
    [[nodiscard]] const std::optional<api::AskModelUsed>& answeringModel() const { return answeringModel_; }
    [[nodiscard]] QString answeringModelLabel() const;
    [[nodiscard]] const std::vector<AskComposerFile>& files() const { return files_->items(); }
    [[nodiscard]] const std::optional<QString>& model() const { return model_; }
    [[nodiscard]] const std::optional<api::AskModelMenu>& models() const { return models_; }
    [[nodiscard]] const std::optional<QString>& modelError() const { return modelError_; }
    [[nodiscard]] QString modelErrorText() const { return modelError_.value_or(QString()); }
    [[nodiscard]] bool loadingModels() const { return loadingModels_; }
    [[nodiscard]] bool selectingModel() const { return selectingModel_; }
    [[nodiscard]] bool modelsNeedRefresh() const { return modelsNeedRefresh_; }
    [[nodiscard]] bool isAnswering() const { return request_ != nullptr; }
    [[nodiscard]] size_t uploadCount() const { return uploads_.size(); }
    [[nodiscard]] AskTurnListModel* turnsModel() const { return turns_; }
    [[nodiscard]] AskComposerFileListModel* filesModel() const { return files_; }

    // The first turn's question, else the pending question, else the label.
    [[nodiscard]] QString title() const;
    // No turns and no pending question.
    [[nodiscard]] bool isEmpty() const;
    // A draft with text, or a ready file.
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] bool isUploading() const;
    [[nodiscard]] bool canAttachMore() const;
    [[nodiscard]] std::vector<api::AskAttachment> readyAttachments() const;
    // The session's own model, else the menu's selected one.
    [[nodiscard]] std::optional<QString> modelId() const;
    [[nodiscard]] QString modelIdText() const { return modelId().value_or(QString()); }
    // The menu's model of modelId(); none without a menu.
    [[nodiscard]] std::optional<api::AskModel> currentModel() const;

    // Sends a question and returns once its request has ended; never throws. Refused without a
    // trace while asking, while a model choice is saved, while a file uploads (unless it is a quick
    // action: a context whose intent is not automatic) and when there is nothing to send.
    QCoro::Task<void> send(QString question, api::VeltoClient& client, std::optional<QString> activeMeetingId = std::nullopt,
                           std::optional<api::AskMeetingContext> meetingContext = std::nullopt, Prepare prepare = {});
    // Makes every result of the running request stale and ends it; asking becomes stopped.
    Q_INVOKABLE void stop();
    // Stops and empties the conversation; the draft stays, running uploads delete their result.
    Q_INVOKABLE void reset();
    // failed becomes idle.
    Q_INVOKABLE void dismissFailure();

    // ---- Composer files (at most AskAttachment::maxFiles, failed ones included) ----
    // A picked local file: its size asked first (over 14 MiB it is never read), read off the main
    // thread, then uploaded. A URL that is not a local file fails as unreadable.
    void attachFile(const QUrl& url, api::VeltoClient& client);
    // Dropped or pasted files: the first 5 − n of them (n the composer's files, none from 6 on),
    // each through attachFile.
    void attachFiles(const QList<QUrl>& urls, api::VeltoClient& client);
    // Bytes handed over in memory (a pasted picture): uploaded with the name and content type.
    void attachData(QByteArray bytes, const QString& fileName, const QString& contentType, api::VeltoClient& client);
    // An attachment of an earlier turn, put back without uploading.
    void useAgain(const api::AskAttachment& attachment, api::VeltoClient& client);
    // An attachment the caller uploaded; false when refused (full, or already in the composer).
    bool addAttachment(const api::AskAttachment& attachment, api::VeltoClient& client);
    // Removes the file; an upload under way is abandoned, and an uploaded file that was never sent
    // (and not put back from a turn) is deleted on the service.
    void removeFile(const QUuid& fileId, api::VeltoClient& client);

    // ---- Answering models ----
    // Loads the menu for the ready files; calls during a load fold into one more pass of it.
    QCoro::Task<void> loadModels(api::VeltoClient& client);
    // Saves the choice: on the chat when there is one, else as the user's selection.
    QCoro::Task<void> selectModel(QString modelId, api::VeltoClient& client);

signals:
    void stateChanged();
    void draftChanged();
    void conversationChanged();  // title, isEmpty
    void composerChanged();      // canSend, isUploading, canAttachMore
    void lastMeetingContextChanged();
    void lastQuickActionQuestionChanged();
    void chatIdChanged();
    void turnsChanged();
    void pendingQuestionChanged();
    void pendingAttachmentsChanged();
    void partialChanged();
    void answeringModelChanged();
    void filesChanged();
    void modelChanged();  // model or models: modelId, currentModel
    void modelsChanged();
    void modelErrorChanged();
    void loadingModelsChanged();
    void selectingModelChanged();
    void modelsNeedRefreshChanged();

private:
    QCoro::Task<QString> ensureChat(api::VeltoClient& client, core::Generation::Token token);
    QCoro::Task<api::AskTurn> streamTurn(api::VeltoClient& client, QString chatId, QString question,
                                         std::optional<QString> activeMeetingId,
                                         std::optional<api::AskMeetingContext> meetingContext,
                                         std::vector<api::AskAttachment> attachments, core::Generation::Token token,
                                         std::shared_ptr<api::RequestCancel> cancel);
    void finishUpload(const QUuid& fileId, std::optional<api::AskAttachment> uploaded, std::exception_ptr failure,
                      api::VeltoClient& client);
    void startLoadModels(api::VeltoClient& client);
    void startUpload(const AskComposerFile& file, std::function<QCoro::Task<QByteArray>()> read,
                     std::optional<QString> contentType, api::VeltoClient& client);
    static QCoro::Task<void> upload(QPointer<AskSession> self, QUuid fileId, QString name,
                                    std::function<QCoro::Task<QByteArray>()> read, std::optional<QString> contentType,
                                    api::VeltoClient* client, std::shared_ptr<api::RequestCancel> cancel);
    [[nodiscard]] bool holdsAttachment(const QString& attachmentId) const;
    [[nodiscard]] std::vector<QString> readyIds() const;
    [[nodiscard]] bool current(core::Generation::Token token) const { return generation_.isCurrent(token); }

    // Stores the value and notifies only when it differs; true when it did.
    template <class T>
    bool assign(T& field, T value, void (AskSession::*changed)()) {
        if (field == value) return false;
        field = std::move(value);
        emit(this->*changed)();
        return true;
    }
    void setState(State state);
    void setLastMeetingContext(std::optional<api::AskMeetingContext> context);
    void setLastQuickActionQuestion(std::optional<QString> question);
    void setChatId(std::optional<QString> chatId);
    void setPendingQuestion(std::optional<QString> question);
    void setPendingAttachments(std::vector<api::AskAttachment> attachments);
    void setPartial(QString partial);
    void setAnsweringModel(std::optional<api::AskModelUsed> model);
    void setModel(std::optional<QString> model);
    void setModels(std::optional<api::AskModelMenu> models);
    void setModelError(std::optional<QString> error);
    void setLoadingModels(bool loading);
    void setSelectingModel(bool selecting);
    void setModelsNeedRefresh(bool needed);
    void filesEdited();

    const QUuid id_ = QUuid::createUuid();
    const api::AskScope scope_;
    const QString label_;
    State state_;
    QString draft_;
    std::optional<api::AskMeetingContext> lastMeetingContext_;
    std::optional<QString> lastQuickActionQuestion_;
    std::optional<QString> chatId_;
    AskTurnListModel* turns_;
    std::optional<QString> pendingQuestion_;
    std::vector<api::AskAttachment> pendingAttachments_;
    QString partial_;
    std::optional<api::AskModelUsed> answeringModel_;
    AskComposerFileListModel* files_;
    std::optional<QString> model_;
    std::optional<api::AskModelMenu> models_;
    std::optional<QString> modelError_;
    bool loadingModels_ = false;
    bool selectingModel_ = false;
    bool modelsNeedRefresh_ = false;
    std::shared_ptr<api::RequestCancel> request_;
    core::Generation generation_;
    std::map<QUuid, std::shared_ptr<api::RequestCancel>> uploads_;
    core::Generation menuGeneration_;
};

// Reads a picked file: its size first (over AskComposerFile::maxBytes: TooLarge, nothing read),
// then at most maxBytes + 1 bytes, so a file whose size is unknown or grows fails with TooLarge
// too. Not a local file, or unreadable: an error with the reason. Blocks; runs off the main thread.
QByteArray readUploadFile(const QUrl& url);

}  // namespace velto::ask
