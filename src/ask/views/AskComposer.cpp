#include "ask/views/AskComposer.h"

#include "api/APIError.h"
#include "api/AskClient.h"
#include "ask/AskPolicyGate.h"
#include "core/Strings.h"
#include "integrations/Integrations.h"
#include "ask/views/AskEnvironment.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace velto::ask::views {

using velto::ask::AskSession;

// ---- Glyphs and logos

QString fileGlyph(const std::optional<api::AskAttachment>& attachment, bool removed) {
    if (!attachment) return QStringLiteral("doc");
    if (attachment->removed || removed) return QStringLiteral("doc.badge.ellipsis");
    using Kind = api::AskAttachment::Kind;
    switch (attachment->kind) {
    case Kind::image: return QStringLiteral("photo");
    case Kind::pdf: return QStringLiteral("doc.richtext");
    case Kind::text:
        if (attachment->type.contains(QLatin1String("spreadsheet")) || attachment->type == QLatin1String("text/csv"))
            return QStringLiteral("tablecells");
        return QStringLiteral("doc.text");
    case Kind::other: return QStringLiteral("doc");
    }
    return QStringLiteral("doc");
}

QString providerLogoSource(const QString& provider) {
    static const QStringList known{QStringLiteral("anthropic"), QStringLiteral("openai"), QStringLiteral("google")};
    if (!known.contains(provider)) return {};
    return QStringLiteral("qrc:/Velto/Ask/images/ask-provider-%1.svg").arg(provider);
}

const QStringList composerFileExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("pdf"),
                                         QStringLiteral("txt"), QStringLiteral("md"),  QStringLiteral("csv"),
                                         QStringLiteral("docx"), QStringLiteral("xlsx")};
const QStringList composerImageExtensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("webp"), QStringLiteral("gif")};

// ---- The tool row's rules

ToolRow toolRow(const ToolRowInputs& in) {
    ToolRow row;
    row.attachMenu = in.screenContext;
    row.attachEnabled = in.screenContext ? !(in.preparing || in.asking || in.uploading)
                                         : !(in.asking || in.uploading || !in.canAttachMore);
    row.fileRowsEnabled = in.canAttachMore;
    row.spinner = in.uploading || in.preparing;
    row.dictation = in.showsDictation;
    row.dictationEnabled = in.showsDictation && !in.preparing;
    row.sendIcon = in.asking ? QStringLiteral("stop.fill") : QStringLiteral("arrow.up");
    row.sendAccessibilityKey = in.asking ? QStringLiteral("mac.chat.stop") : QStringLiteral("mac.shell.ask.send");
    row.sendEnabled = in.asking || !(in.preparing || in.selectingModel || in.uploading || !in.canSend);
    return row;
}

AskComposerToolsModel::AskComposerToolsModel(QObject* parent) : QObject(parent) {
    setDictation(nullptr);
}

AskComposerToolsModel::~AskComposerToolsModel() = default;

accounts::AssistSettings* AskComposerToolsModel::assist() const {
    return assist_ ? assist_.data() : AskEnvironment::shared().assist();
}
velto::ask::dictation::AskDictation* AskComposerToolsModel::dictation() const {
    return dictation_ ? dictation_.data() : AskEnvironment::shared().dictation();
}
api::VeltoClient* AskComposerToolsModel::client() const { return client_ ? client_ : AskEnvironment::shared().client(); }

void AskComposerToolsModel::setDictation(velto::ask::dictation::AskDictation* dictation) {
    dictation_ = dictation;
    disconnect(dictationWatch_);
    if (auto* current = this->dictation())
        dictationWatch_ = connect(current, &velto::ask::dictation::AskDictation::problemChanged, this,
                                  &AskComposerToolsModel::dictationProblemChanged);
    emit dictationProblemChanged();
}

void AskComposerToolsModel::setSession(AskSession* session) {
    if (session_ == session) return;
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    session_ = session;
    if (session) {
        for (auto signal : {&AskSession::stateChanged, &AskSession::composerChanged, &AskSession::selectingModelChanged})
            watches_.push_back(connect(session, signal, this, &AskComposerToolsModel::refresh));
        watches_.push_back(connect(session, &AskSession::filesChanged, this, &AskComposerToolsModel::filesChanged));
        watches_.push_back(connect(session, &AskSession::composerChanged, this, &AskComposerToolsModel::filesChanged));
    }
    emit sessionChanged();
    emit filesChanged();
    emit dictationProblemChanged();
    refresh();
}

void AskComposerToolsModel::setScreenContext(bool on) {
    inputs_.screenContext = on;
    refresh();
}
void AskComposerToolsModel::setPreparing(bool on) {
    inputs_.preparing = on;
    refresh();
}
void AskComposerToolsModel::setShowsDictation(bool on) {
    inputs_.showsDictation = on;
    refresh();
}

void AskComposerToolsModel::refresh() {
    const bool had = inputs_.asking;
    if (session_) {
        inputs_.asking = session_->stateKind() == AskSession::StateKind::asking;
        inputs_.uploading = session_->isUploading();
        inputs_.canAttachMore = session_->canAttachMore();
        inputs_.canSend = session_->canSend();
        inputs_.selectingModel = session_->selectingModel();
    } else {
        inputs_.asking = inputs_.uploading = inputs_.canSend = inputs_.selectingModel = false;
        inputs_.canAttachMore = true;
    }
    const ToolRow next = toolRow(inputs_);
    if (next == row_ && had == inputs_.asking) return;
    row_ = next;
    emit rowChanged();
}

QString AskComposerToolsModel::sendAccessibleName() const { return core::strings::text(row_.sendAccessibilityKey.toStdString()); }

QString AskComposerToolsModel::dictationProblem() const {
    auto* current = dictation();
    if (!current || !session_) return {};
    return current->problemFor(session_->uuid()).value_or(QString());
}

QVariantList AskComposerToolsModel::files() const {
    QVariantList out;
    if (!session_) return out;
    for (const auto& file : session_->files()) {
        const bool hasError = file.error.has_value();
        const QString state = file.isUploading() ? QStringLiteral("uploading")
                              : hasError         ? QStringLiteral("failed")
                                                 : QStringLiteral("ready");
        out.push_back(QVariantMap{{QStringLiteral("id"), file.id.toString(QUuid::WithoutBraces)},
                                  {QStringLiteral("name"), file.name},
                                  {QStringLiteral("state"), state},
                                  {QStringLiteral("glyph"), fileGlyph(file.attachment, false)},
                                  {QStringLiteral("hasError"), hasError},
                                  {QStringLiteral("error"), file.error.value_or(QString())}});
    }
    return out;
}

void AskComposerToolsModel::setAttachmentError(std::optional<QString> error) {
    if (attachmentError_ == error) return;
    attachmentError_ = std::move(error);
    emit attachmentErrorChanged();
}

void AskComposerToolsModel::attachChosenFile(const QUrl& url) { attach(url); }

QCoro::Task<void> AskComposerToolsModel::attach(QUrl url) {
    QPointer<AskComposerToolsModel> self(this);
    QPointer<AskSession> session = session_;
    if (!session || session->stateKind() == AskSession::StateKind::asking || !session->canAttachMore()) co_return;
    std::optional<QString> refusal = core::strings::text("mac.meeting.policy.could_not_check_before_sending");
    if (auto* settings = assist()) {
        auto checking = velto::ask::askPolicyGate(*settings)();
        refusal = co_await checking;
    }
    if (!self || !session) co_return;
    if (refusal) {
        self->setAttachmentError(refusal);
        co_return;
    }
    self->setAttachmentError(std::nullopt);
    if (auto* service = self->client()) session->attachFile(url, *service);
}

void AskComposerToolsModel::removeFile(const QString& fileId) {
    if (session_ && client()) session_->removeFile(QUuid::fromString(fileId), *client());
}

QStringList AskComposerToolsModel::nameFilters(bool imagesOnly) {
    const QStringList& extensions = imagesOnly ? composerImageExtensions : composerFileExtensions;
    QStringList patterns;
    for (const auto& extension : extensions) patterns.push_back(QStringLiteral("*.") + extension);
    const QString title = core::strings::text(imagesOnly ? "ask.attach.image" : "ask.attach.add");
    return {title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

// ---- The model notice and the picker

QString unavailableModelMessage(const AskSession& session) {
    const auto model = session.currentModel();
    if (!model || model->available || !model->message) return {};
    return *model->message;
}

AskModelPickerModel::AskModelPickerModel(QObject* parent) : QObject(parent) {}

api::VeltoClient* AskModelPickerModel::client() const { return client_ ? client_ : AskEnvironment::shared().client(); }

void AskModelPickerModel::setSession(AskSession* session) {
    if (session_ == session) return;
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    session_ = session;
    if (session) {
        for (auto signal : {&AskSession::modelChanged, &AskSession::modelsChanged, &AskSession::modelErrorChanged,
                            &AskSession::loadingModelsChanged, &AskSession::selectingModelChanged, &AskSession::stateChanged,
                            &AskSession::composerChanged})
            watches_.push_back(connect(session, signal, this, &AskModelPickerModel::changed));
        watches_.push_back(connect(session, &AskSession::composerChanged, this, &AskModelPickerModel::followAttachments));
        watches_.push_back(connect(session, &AskSession::filesChanged, this, &AskModelPickerModel::followAttachments));
        attachmentKey_.clear();
        for (const auto& attachment : session->readyAttachments()) attachmentKey_.push_back(attachment.id);
    }
    emit sessionChanged();
    emit changed();
    // A picker given a session (another one) reloads its menu.
    if (session) reload();
}

void AskModelPickerModel::followAttachments() {
    if (!session_) return;
    QStringList key;
    for (const auto& attachment : session_->readyAttachments()) key.push_back(attachment.id);
    if (key == attachmentKey_) return;
    attachmentKey_ = key;
    reload();
}

void AskModelPickerModel::reload() {
    if (!session_ || !client()) return;
    ++loads_;
    emit loadsChanged();
    session_->loadModels(*client());
}

QString AskModelPickerModel::buttonText() const {
    if (!session_) return core::strings::text("ask.model.choose");
    if (const auto model = session_->currentModel()) return model->label;
    if (const auto id = session_->modelId()) return *id;
    return core::strings::text("ask.model.choose");
}

QString AskModelPickerModel::buttonProvider() const {
    if (!session_) return {};
    if (const auto model = session_->currentModel()) return api::rawValue(model->provider);
    return {};
}

QString AskModelPickerModel::accessibleValue() const {
    if (!session_) return {};
    if (const auto model = session_->currentModel()) return model->label;
    return session_->modelId().value_or(QString());
}

bool AskModelPickerModel::buttonEnabled() const {
    return session_ && session_->stateKind() != AskSession::StateKind::asking && !session_->selectingModel() &&
           !session_->isUploading();
}

bool AskModelPickerModel::busy() const { return session_ && (session_->loadingModels() || session_->selectingModel()); }

QString AskModelPickerModel::error() const { return session_ ? session_->modelErrorText() : QString(); }

QVariantList AskModelPickerModel::rows() const {
    QVariantList out;
    if (!session_ || !session_->models()) return out;
    const auto chosen = session_->modelId();
    const bool rowsLocked = session_->selectingModel() || session_->loadingModels();
    for (const auto& model : session_->models()->models) {
        const bool unavailable = !model.available;
        const QString detail = !unavailable || !model.message ? model.providerLabel : *model.message;
        const QString hint = model.message ? *model.message : model.providerLabel;
        QStringList parts{model.label};
        if (model.message) parts.push_back(*model.message);
        out.push_back(QVariantMap{{QStringLiteral("id"), model.id},
                                  {QStringLiteral("label"), model.label},
                                  {QStringLiteral("provider"), api::rawValue(model.provider)},
                                  {QStringLiteral("detail"), detail},
                                  {QStringLiteral("hint"), hint},
                                  {QStringLiteral("unavailable"), unavailable},
                                  {QStringLiteral("selected"), chosen && *chosen == model.id},
                                  {QStringLiteral("enabled"), !unavailable && !rowsLocked},
                                  {QStringLiteral("accessibleName"), parts.join(QStringLiteral(". "))}});
    }
    return out;
}

QCoro::Task<bool> AskModelPickerModel::chooseNow(QString modelId) {
    QPointer<AskSession> session = session_;
    api::VeltoClient* service = client();
    if (!session || !service) co_return false;
    auto selecting = session->selectModel(modelId, *service);
    co_await selecting;
    co_return session && !session->modelError();
}

void AskModelPickerModel::choose(const QString& modelId) {
    // A task of its own: it runs to its end even when the picker goes away.
    [](QPointer<AskModelPickerModel> self, QString id) -> QCoro::Task<void> {
        if (!self) co_return;
        auto choosing = self->chooseNow(id);
        const bool closes = co_await choosing;
        if (self) emit self->choiceEnded(closes);
    }(QPointer<AskModelPickerModel>(this), modelId);
}

// ---- A turn's chips

AskTurnFilesModel::AskTurnFilesModel(QObject* parent) : QObject(parent) {
    open_ = integrations::guardedOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

api::VeltoClient* AskTurnFilesModel::client() const { return client_ ? client_ : AskEnvironment::shared().client(); }

void AskTurnFilesModel::setAttachments(std::vector<api::AskAttachment> attachments) {
    attachments_ = std::move(attachments);
    emit chipsChanged();
}

void AskTurnFilesModel::setAttachmentMaps(const QVariantList& attachments) {
    std::vector<api::AskAttachment> decoded;
    for (const auto& value : attachments) {
        const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
        try {
            decoded.push_back(api::AskAttachment::fromJson(api::wire::json::parse(text.toStdString())));
        } catch (const std::exception&) {
            // An attachment the service would not have sent: left out.
        }
    }
    setAttachments(std::move(decoded));
}

void AskTurnFilesModel::setOffersUseAgain(bool on) {
    if (offersUseAgain_ == on) return;
    offersUseAgain_ = on;
    emit chipsChanged();
}

void AskTurnFilesModel::setSession(AskSession* session) {
    if (session_ == session) return;
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    session_ = session;
    if (session) {
        watches_.push_back(connect(session, &AskSession::stateChanged, this, &AskTurnFilesModel::chipsChanged));
        watches_.push_back(connect(session, &AskSession::composerChanged, this, &AskTurnFilesModel::chipsChanged));
    }
    emit chipsChanged();
}

const api::AskAttachment* AskTurnFilesModel::find(const QString& id) const {
    for (const auto& attachment : attachments_)
        if (attachment.id == id) return &attachment;
    return nullptr;
}

bool AskTurnFilesModel::isOpenable(const api::AskAttachment& attachment) const {
    return attachment.previewUrl.has_value() && !gone_.contains(attachment.id);
}

bool AskTurnFilesModel::canUseAgain(const api::AskAttachment& attachment) const {
    if (!session_ || session_->stateKind() == AskSession::StateKind::asking || !session_->canAttachMore()) return false;
    for (const auto& file : session_->files())
        if (file.attachment && file.attachment->id == attachment.id) return false;
    return true;
}

QVariantList AskTurnFilesModel::chips() const {
    QVariantList out;
    for (const auto& attachment : attachments_) {
        const bool gone = gone_.contains(attachment.id);
        const bool removedLook = attachment.removed || gone;
        const bool openable = isOpenable(attachment);
        const bool offered = offersUseAgain_ && !attachment.removed && !gone;
        const bool image = attachment.kind == api::AskAttachment::Kind::image && openable;
        out.push_back(QVariantMap{{QStringLiteral("id"), attachment.id},
                                  {QStringLiteral("name"), attachment.name},
                                  {QStringLiteral("glyph"), fileGlyph(attachment, removedLook)},
                                  {QStringLiteral("plainGlyph"), fileGlyph(attachment, false)},
                                  {QStringLiteral("removedLook"), removedLook},
                                  {QStringLiteral("openable"), openable},
                                  {QStringLiteral("useAgain"), offered},
                                  {QStringLiteral("canUseAgain"), offered && canUseAgain(attachment)},
                                  {QStringLiteral("isImage"), image}});
    }
    return out;
}

void AskTurnFilesModel::markGone(const QString& id) {
    if (gone_.contains(id)) return;
    gone_.insert(id);
    thumbnails_.remove(id);
    emit chipsChanged();
}

void AskTurnFilesModel::useAgain(const QString& id) {
    const auto* attachment = find(id);
    if (!attachment || !session_ || !client() || !offersUseAgain_ || attachment->removed || gone_.contains(id)) return;
    if (!canUseAgain(*attachment)) return;
    session_->useAgain(*attachment, *client());
}

void AskTurnFilesModel::open(const QString& id) { openNow(id); }

QCoro::Task<void> AskTurnFilesModel::openNow(QString id) {
    const auto* found = find(id);
    if (!found || !isOpenable(*found) || !client()) co_return;
    const api::AskAttachment attachment = *found;
    api::VeltoClient* service = client();
    QPointer<AskTurnFilesModel> self(this);
    Opener open = open_;  // the opening runs on if the view goes away
    try {
        auto linking = api::areaOf<api::AskClient>(service)->attachmentLink(attachment);
        const QUrl link = co_await linking;
        // The service's link goes to the desktop only as a web address.
        if (integrations::isOpenableLink(link) && open) open(link);
    } catch (const api::APIError& error) {
        if (error.kind() == api::APIError::Kind::notFound && self) self->markGone(id);
    } catch (const std::exception&) {
        // Any other failure passes in silence; the user may try again.
    }
}

void AskTurnFilesModel::loadThumbnail(const QString& id) { loadThumbnailNow(id); }

QCoro::Task<void> AskTurnFilesModel::loadThumbnailNow(QString id) {
    const auto* found = find(id);
    if (!found || !client()) co_return;
    const api::AskAttachment attachment = *found;
    api::VeltoClient* service = client();
    QPointer<AskTurnFilesModel> self(this);
    try {
        auto linking = api::areaOf<api::AskClient>(service)->attachmentLink(attachment);
        const QUrl link = co_await linking;
        if (!self) co_return;
        // Only a web address is loaded as a picture.
        if (!integrations::isOpenableLink(link)) co_return;
        self->thumbnails_.insert(id, link);
        ++self->thumbnailRevision_;
        emit self->thumbnailsChanged();
    } catch (const api::APIError& error) {
        if (error.kind() == api::APIError::Kind::notFound && self) self->markGone(id);
    } catch (const std::exception&) {
    }
}

}  // namespace velto::ask::views
