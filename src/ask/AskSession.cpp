#include "ask/AskSession.h"
#include "api/AskClient.h"

#include "api/CoreStrings.h"
#include "core/SerialQueue.h"
#include "core/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace velto::ask {

using api::AskAttachment;
using api::AskMeetingContext;
using api::AskModelMenu;
using api::AskTurn;
using api::VeltoClient;

namespace {

// Picked files are read here, one at a time, never on the main thread.
core::SerialQueue& fileQueue() {
    static core::SerialQueue queue(QStringLiteral("velto.ask.files"));
    return queue;
}

QString describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return api::describeError(error);
    } catch (...) {
        return core::strings::coreText("core.ask.error.unanswered");
    }
}

class UnreadableFile : public std::runtime_error {
public:
    explicit UnreadableFile(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// The outcome of a deletion nobody waits for is dropped.
QCoro::Task<void> deleteQuietly(VeltoClient* client, QString attachmentId) {
    try {
        co_await api::areaOf<api::AskClient>(client)->deleteAskAttachment(std::move(attachmentId));
    } catch (...) {
    }
}

}  // namespace

QByteArray readUploadFile(const QUrl& url) {
    if (!url.isLocalFile()) throw UnreadableFile(core::strings::coreText("core.ask.attachments.unreadable"));
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isFile() && info.size() > AskComposerFile::maxBytes) throw AskComposerFile::TooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw UnreadableFile(file.errorString());
    // Bounded even when the size was not known (a pipe, a device) or the file grows meanwhile.
    QByteArray bytes;
    constexpr qint64 chunk = 256 * 1024;
    while (bytes.size() <= AskComposerFile::maxBytes) {
        const qint64 want = std::min<qint64>(chunk, AskComposerFile::maxBytes + 1 - bytes.size());
        const QByteArray part = file.read(want);
        if (part.isEmpty()) {
            if (file.error() != QFileDevice::NoError) throw UnreadableFile(file.errorString());
            break;
        }
        bytes += part;
    }
    if (bytes.size() > AskComposerFile::maxBytes) throw AskComposerFile::TooLarge();
    return bytes;
}

AskSession::AskSession(api::AskScope scope, QString label, QObject* parent)
    : QObject(parent), scope_(std::move(scope)), label_(std::move(label)), turns_(new AskTurnListModel(this)),
      files_(new AskComposerFileListModel(this)) {}

AskSession::AskSession(const api::AskChat& chat, QString label, QObject* parent) : AskSession(chat.scope, std::move(label), parent) {
    chatId_ = chat.id;
    turns_->replaceAll(chat.turns);
    model_ = chat.model;
}

AskSession::~AskSession() {
    // Nothing may arrive for a session that is gone, also from a request that ends at once.
    generation_.advance();
    if (auto request = std::exchange(request_, {})) request->cancel();
}

// ---- Readings ----

QString AskSession::title() const {
    if (!turns().empty()) return turns().front().question;
    return pendingQuestion_.value_or(label_);
}

bool AskSession::isEmpty() const { return turns().empty() && !pendingQuestion_; }

bool AskSession::canSend() const { return !draft_.trimmed().isEmpty() || !readyAttachments().empty(); }

bool AskSession::isUploading() const {
    return std::any_of(files().begin(), files().end(), [](const AskComposerFile& file) { return file.isUploading(); });
}

bool AskSession::canAttachMore() const { return files().size() < size_t(AskAttachment::maxFiles); }

std::vector<AskAttachment> AskSession::readyAttachments() const {
    std::vector<AskAttachment> ready;
    for (const auto& file : files())
        if (file.attachment) ready.push_back(*file.attachment);
    return ready;
}

std::vector<QString> AskSession::readyIds() const {
    std::vector<QString> ids;
    for (const auto& file : files())
        if (file.attachment) ids.push_back(file.attachment->id);
    return ids;
}

std::optional<QString> AskSession::modelId() const {
    if (model_) return model_;
    if (models_) return models_->selectedModel;
    return std::nullopt;
}

std::optional<api::AskModel> AskSession::currentModel() const {
    if (!models_) return std::nullopt;
    return models_->model(modelId());
}

QString AskSession::answeringModelLabel() const {
    if (!answeringModel_) return {};
    return answeringModel_->modelLabel.value_or(answeringModel_->modelUsed.value_or(QString()));
}

bool AskSession::holdsAttachment(const QString& attachmentId) const {
    return std::any_of(files().begin(), files().end(),
                       [&](const AskComposerFile& file) { return file.attachment && file.attachment->id == attachmentId; });
}

// ---- Sending ----

QCoro::Task<void> AskSession::send(QString question, VeltoClient& client, std::optional<QString> activeMeetingId,
                                   std::optional<AskMeetingContext> meetingContext, Prepare prepare) {
    const QString trimmed = question.trimmed();
    const bool quickAction = meetingContext && meetingContext->intent != AskMeetingContext::Intent::automatic;
    const std::vector<AskAttachment> toSend = quickAction ? std::vector<AskAttachment>{} : readyAttachments();
    if (state_.kind == StateKind::asking) co_return;
    if (selectingModel_) co_return;
    if (!quickAction && isUploading()) co_return;
    if (trimmed.isEmpty() && toSend.empty()) co_return;

    setLastMeetingContext(meetingContext);
    const QString text = trimmed.isEmpty() ? api::CoreStrings::askAttachmentsDefaultQuestion(qint64(toSend.size())) : trimmed;
    setLastQuickActionQuestion(quickAction ? std::optional<QString>(text) : std::nullopt);
    const core::Generation::Token token = generation_.advance();
    setState({StateKind::asking, {}});
    setPendingQuestion(std::nullopt);
    setPartial({});
    setAnsweringModel(std::nullopt);

    QPointer<AskSession> self(this);
    if (prepare) {
        std::optional<QString> refusal;
        try {
            refusal = co_await prepare();
        } catch (const std::exception& error) {
            refusal = api::describeError(error);
        }
        if (!self) co_return;
        if (refusal) {
            if (current(token)) setState({StateKind::failed, *refusal});
            co_return;
        }
    }
    if (!current(token)) co_return;

    setPendingQuestion(text);
    setPendingAttachments(toSend);
    setPartial({});
    if (!quickAction && draft_.trimmed() == trimmed) setDraft({});

    std::exception_ptr failure;
    try {
        const QString chat = co_await ensureChat(client, token);
        if (!self || !current(token)) co_return;
        auto cancel = std::make_shared<api::RequestCancel>();
        request_ = cancel;
        const AskTurn turn =
            co_await streamTurn(client, chat, text, activeMeetingId, meetingContext, toSend, token, std::move(cancel));
        if (!self || !current(token)) co_return;
        request_.reset();
        turns_->append(turn);
        emit turnsChanged();
        emit conversationChanged();
        setPendingQuestion(std::nullopt);
        setPendingAttachments({});
        setAnsweringModel(std::nullopt);
        setPartial({});
        if (turn.status == AskTurn::Status::failed) {
            setState({StateKind::failed, turn.error.value_or(core::strings::coreText("core.ask.error.unanswered"))});
            co_return;
        }
        bool removed = false;
        for (int row = int(files().size()) - 1; row >= 0; --row) {
            const auto& file = files()[size_t(row)];
            const bool sent = file.attachment && std::any_of(toSend.begin(), toSend.end(), [&](const AskAttachment& a) {
                                  return a.id == file.attachment->id;
                              });
            if (sent) {
                files_->removeAt(row);
                removed = true;
            }
        }
        if (removed) filesEdited();
        setState({StateKind::idle, {}});
        if (!toSend.empty()) co_await loadModels(client);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever a stopped or superseded request throws, a cancellation included, is silent.
    if (!self || !current(token)) co_return;
    request_.reset();
    if (!quickAction && draft_.isEmpty()) setDraft(trimmed);
    setPendingQuestion(std::nullopt);
    setPendingAttachments({});
    setAnsweringModel(std::nullopt);
    setPartial({});
    setState({StateKind::failed, describe(failure)});
}

QCoro::Task<QString> AskSession::ensureChat(VeltoClient& client, core::Generation::Token token) {
    if (chatId_) co_return QString(*chatId_);  // a copy: the task takes its result by moving
    QPointer<AskSession> self(this);
    // The chosen model never goes with the chat: it is saved on its own.
    const api::AskChat chat = co_await api::areaOf<api::AskClient>(&client)->createAskChat(scope_, std::nullopt);
    // A chat made for a stale question stays on the service and is not kept here.
    if (!self || !current(token)) throw api::RequestCancelled();
    setChatId(chat.id);
    co_return chat.id;
}

QCoro::Task<AskTurn> AskSession::streamTurn(VeltoClient& client, QString chatId, QString question,
                                            std::optional<QString> activeMeetingId,
                                            std::optional<AskMeetingContext> meetingContext,
                                            std::vector<AskAttachment> attachments, core::Generation::Token token,
                                            std::shared_ptr<api::RequestCancel> cancel) {
    std::vector<QString> ids;
    for (const auto& attachment : attachments) ids.push_back(attachment.id);
    QPointer<AskSession> self(this);
    // Lines are handed over on this thread; each handler checks the session, the token and the state.
    auto receiveModel = [self, token](const api::AskModelUsed& model) {
        if (self && self->current(token) && self->state_.kind == StateKind::asking) self->setAnsweringModel(model);
    };
    auto receiveDelta = [self, token](const QString& delta) {
        if (!self || !self->current(token) || self->state_.kind != StateKind::asking) return;
        self->partial_ += delta;
        emit self->partialChanged();
    };
    // No model goes with a question: the service answers with the chat's or the user's selection.
    co_return co_await api::areaOf<api::AskClient>(&client)->streamAskTurn(std::move(chatId), std::move(question), std::move(activeMeetingId),
                                            std::move(meetingContext), std::nullopt, std::move(ids), receiveModel,
                                            receiveDelta, std::move(cancel));
}

void AskSession::stop() {
    generation_.advance();
    if (auto request = std::exchange(request_, {})) request->cancel();
    if (state_.kind == StateKind::asking) setState({StateKind::stopped, {}});
    setAnsweringModel(std::nullopt);
}

void AskSession::reset() {
    stop();
    menuGeneration_.advance();
    setModelsNeedRefresh(false);
    setChatId(std::nullopt);
    if (!turns().empty()) {
        turns_->replaceAll({});
        emit turnsChanged();
        emit conversationChanged();
    }
    setPendingQuestion(std::nullopt);
    setPendingAttachments({});
    setAnsweringModel(std::nullopt);
    setPartial({});
    setModel(std::nullopt);
    setModels(std::nullopt);
    setModelError(std::nullopt);
    // Uploads under way find their file gone and delete what they uploaded.
    if (!files().empty()) {
        files_->replaceAll({});
        filesEdited();
    }
    setLastMeetingContext(std::nullopt);
    setLastQuickActionQuestion(std::nullopt);
    setState({StateKind::idle, {}});
}

void AskSession::dismissFailure() {
    if (state_.kind == StateKind::failed) setState({StateKind::idle, {}});
}

// ---- Composer files ----

void AskSession::attachFile(const QUrl& url, VeltoClient& client) {
    if (!canAttachMore()) return;
    const AskComposerFile file{QUuid::createUuid(), QFileInfo(url.path()).fileName(), std::nullopt, std::nullopt, false};
    startUpload(file, [url]() { return fileQueue().run([url] { return readUploadFile(url); }); }, std::nullopt, client);
}

void AskSession::attachFiles(const QList<QUrl>& urls, VeltoClient& client) {
    const qsizetype held = qsizetype(files().size());
    const qsizetype room = held < 6 ? qsizetype(api::AskAttachment::maxFiles) - held : 0;
    for (qsizetype i = 0; i < std::min(room, urls.size()); ++i) attachFile(urls[i], client);
}

void AskSession::attachData(QByteArray bytes, const QString& fileName, const QString& contentType, VeltoClient& client) {
    if (!canAttachMore()) return;
    const AskComposerFile file{QUuid::createUuid(), fileName, std::nullopt, std::nullopt, false};
    auto shared = std::make_shared<QByteArray>(std::move(bytes));
    startUpload(file, [shared]() -> QCoro::Task<QByteArray> { co_return *shared; }, contentType, client);
}

void AskSession::startUpload(const AskComposerFile& file, std::function<QCoro::Task<QByteArray>()> read,
                             std::optional<QString> contentType, VeltoClient& client) {
    files_->append(file);
    auto cancel = std::make_shared<api::RequestCancel>();
    uploads_[file.id] = cancel;
    filesEdited();
    auto task = upload(QPointer<AskSession>(this), file.id, file.name, std::move(read), std::move(contentType), &client,
                       std::move(cancel));
    (void)task;
}

QCoro::Task<void> AskSession::upload(QPointer<AskSession> self, QUuid fileId, QString name,
                                     std::function<QCoro::Task<QByteArray>()> read, std::optional<QString> contentType,
                                     VeltoClient* client, std::shared_ptr<api::RequestCancel> cancel) {
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await read();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        self->finishUpload(fileId, std::nullopt, failure, *client);
        co_return;
    }
    // Abandoned while reading: nothing goes to the service.
    if (cancel->cancelled()) co_return;
    std::optional<AskAttachment> uploaded;
    try {
        uploaded = co_await api::areaOf<api::AskClient>(client)->uploadAskAttachment(std::move(bytes), std::move(name), std::move(contentType));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->finishUpload(fileId, std::move(uploaded), failure, *client);
}

void AskSession::finishUpload(const QUuid& fileId, std::optional<AskAttachment> uploaded, std::exception_ptr failure,
                              VeltoClient& client) {
    uploads_.erase(fileId);
    const auto& list = files();
    const auto found = std::find_if(list.begin(), list.end(), [&](const AskComposerFile& file) { return file.id == fileId; });
    if (found == list.end()) {
        // Removed while it uploaded: what the service accepted after all goes again.
        if (uploaded) {
            auto task = deleteQuietly(&client, uploaded->id);
            (void)task;
        }
        return;
    }
    AskComposerFile file = *found;
    const int row = int(found - list.begin());
    if (uploaded) {
        file.attachment = std::move(uploaded);
        files_->replaceAt(row, std::move(file));
        filesEdited();
        startLoadModels(client);
    } else {
        file.error = describe(failure);
        files_->replaceAt(row, std::move(file));
        filesEdited();
    }
}

void AskSession::useAgain(const AskAttachment& attachment, VeltoClient& client) {
    if (attachment.removed) return;
    if (!canAttachMore()) return;
    if (holdsAttachment(attachment.id)) return;
    files_->append({QUuid::createUuid(), attachment.name, attachment, std::nullopt, true});
    filesEdited();
    startLoadModels(client);
}

bool AskSession::addAttachment(const AskAttachment& attachment, VeltoClient& client) {
    if (!canAttachMore()) return false;
    if (holdsAttachment(attachment.id)) return false;
    files_->append({QUuid::createUuid(), attachment.name, attachment, std::nullopt, false});
    filesEdited();
    startLoadModels(client);
    return true;
}

void AskSession::removeFile(const QUuid& fileId, VeltoClient& client) {
    const auto& list = files();
    const auto found = std::find_if(list.begin(), list.end(), [&](const AskComposerFile& file) { return file.id == fileId; });
    if (found == list.end()) return;
    const AskComposerFile file = *found;
    files_->removeAt(int(found - list.begin()));
    if (const auto upload = uploads_.find(fileId); upload != uploads_.end()) {
        upload->second->cancel();
        uploads_.erase(upload);
    }
    filesEdited();
    if (!file.attachment) return;
    if (!file.usedAgain && !file.attachment->sentAt) {
        auto task = deleteQuietly(&client, file.attachment->id);
        (void)task;
    }
    startLoadModels(client);
}

void AskSession::filesEdited() {
    emit filesChanged();
    emit composerChanged();
}

// ---- Answering models ----

void AskSession::startLoadModels(VeltoClient& client) {
    auto task = loadModels(client);
    (void)task;
}

QCoro::Task<void> AskSession::loadModels(VeltoClient& client) {
    setModelsNeedRefresh(true);
    // A running load sees the flag and loads again; a choice loads the menu when it succeeds.
    if (loadingModels_ || selectingModel_) co_return;
    setLoadingModels(true);
    QPointer<AskSession> self(this);
    do {
        setModelsNeedRefresh(false);
        const core::Generation::Token menuToken = menuGeneration_.current();
        const std::vector<QString> ids = readyIds();
        std::optional<AskModelMenu> menu;
        std::exception_ptr failure;
        try {
            menu = co_await api::areaOf<api::AskClient>(&client)->askModels(ids);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (menuGeneration_.isCurrent(menuToken) && readyIds() == ids) {
            if (menu) {
                setModels(std::move(menu));
                setModelError(std::nullopt);
            } else {
                setModelError(describe(failure));
            }
        } else {
            setModelsNeedRefresh(true);
        }
    } while (modelsNeedRefresh_ && !selectingModel_);
    setLoadingModels(false);
}

QCoro::Task<void> AskSession::selectModel(QString modelId, VeltoClient& client) {
    if (state_.kind == StateKind::asking || selectingModel_) co_return;
    if (!models_) co_return;
    const auto chosen = models_->model(modelId);
    if (!chosen || !chosen->available) co_return;
    setSelectingModel(true);
    menuGeneration_.advance();
    QPointer<AskSession> self(this);
    std::exception_ptr failure;
    try {
        if (chatId_) {
            const api::AskChat chat = co_await api::areaOf<api::AskClient>(&client)->setAskChatModel(*chatId_, modelId);
            if (!self) co_return;
            setModel(chat.model ? chat.model : std::optional<QString>(modelId));
        } else {
            AskModelMenu menu = co_await api::areaOf<api::AskClient>(&client)->selectAskModel(modelId);
            if (!self) co_return;
            setModels(std::move(menu));
            setModel(std::nullopt);  // follows the user's selection, now the menu's
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setModelError(describe(failure));
        setSelectingModel(false);
        co_return;
    }
    setModelError(std::nullopt);
    menuGeneration_.advance();
    setSelectingModel(false);
    co_await loadModels(client);
}

// ---- Assignments ----

void AskSession::setDraft(const QString& draft) {
    if (assign(draft_, draft, &AskSession::draftChanged)) emit composerChanged();
}

void AskSession::setState(State state) { assign(state_, std::move(state), &AskSession::stateChanged); }

void AskSession::setLastMeetingContext(std::optional<AskMeetingContext> context) {
    // Written and announced every time, whatever it held.
    lastMeetingContext_ = std::move(context);
    emit lastMeetingContextChanged();
}

void AskSession::setLastQuickActionQuestion(std::optional<QString> question) {
    assign(lastQuickActionQuestion_, std::move(question), &AskSession::lastQuickActionQuestionChanged);
}

void AskSession::setChatId(std::optional<QString> chatId) { assign(chatId_, std::move(chatId), &AskSession::chatIdChanged); }

void AskSession::setPendingQuestion(std::optional<QString> question) {
    if (assign(pendingQuestion_, std::move(question), &AskSession::pendingQuestionChanged)) emit conversationChanged();
}

void AskSession::setPendingAttachments(std::vector<AskAttachment> attachments) {
    assign(pendingAttachments_, std::move(attachments), &AskSession::pendingAttachmentsChanged);
}

void AskSession::setPartial(QString partial) { assign(partial_, std::move(partial), &AskSession::partialChanged); }

void AskSession::setAnsweringModel(std::optional<api::AskModelUsed> model) {
    assign(answeringModel_, std::move(model), &AskSession::answeringModelChanged);
}

void AskSession::setModel(std::optional<QString> model) { assign(model_, std::move(model), &AskSession::modelChanged); }

void AskSession::setModels(std::optional<AskModelMenu> models) {
    if (assign(models_, std::move(models), &AskSession::modelsChanged)) emit modelChanged();
}

void AskSession::setModelError(std::optional<QString> error) {
    assign(modelError_, std::move(error), &AskSession::modelErrorChanged);
}

void AskSession::setLoadingModels(bool loading) { assign(loadingModels_, loading, &AskSession::loadingModelsChanged); }

void AskSession::setSelectingModel(bool selecting) {
    assign(selectingModel_, selecting, &AskSession::selectingModelChanged);
}

void AskSession::setModelsNeedRefresh(bool needed) {
    assign(modelsNeedRefresh_, needed, &AskSession::modelsNeedRefreshChanged);
}

}  // namespace velto::ask
