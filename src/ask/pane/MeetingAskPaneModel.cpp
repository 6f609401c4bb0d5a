#include "ask/pane/MeetingAskPaneModel.h"

#include "ask/AskSendCheck.h"
#include "core/Strings.h"

namespace velto::ask::pane {

namespace {
using Intent = api::AskMeetingContext::Intent;
using Feature = accounts::AssistSettings::Feature;

const QString kMeetingsView = QStringLiteral("meetings.view");
const QString kNotesView = QStringLiteral("notes.view");
}  // namespace

RecorderPaneMeeting::RecorderPaneMeeting(recorder::MeetingRecorder& recorder, QObject* parent)
    : PaneMeeting(parent), recorder_(&recorder) {
    using R = recorder::MeetingRecorder;
    connect(&recorder, &R::meetingIdChanged, this, &PaneMeeting::meetingIdChanged);
    for (auto signal : {&R::stateChanged, &R::kindChanged, &R::modeChanged, &R::remoteIdChanged})
        connect(&recorder, signal, this, &PaneMeeting::liveChanged);
}

std::optional<QUuid> RecorderPaneMeeting::meetingId() const {
    return recorder_ ? recorder_->meetingId() : std::nullopt;
}

std::optional<QString> RecorderPaneMeeting::liveCloudMeetingId() const {
    return recorder_ ? recorder_->liveCloudMeetingId() : std::nullopt;
}

void FixedPaneMeeting::set(std::optional<QUuid> meetingId, std::optional<QString> liveCloudMeetingId) {
    const bool moved = meetingId_ != meetingId;
    meetingId_ = std::move(meetingId);
    live_ = std::move(liveCloudMeetingId);
    if (moved) emit meetingIdChanged();
    emit liveChanged();
}

MeetingAskPaneModel::MeetingAskPaneModel(QObject* parent) : QObject(parent) {}

MeetingAskPaneModel::~MeetingAskPaneModel() {
    for (const auto& watch : sourceWatches_) disconnect(watch);
    for (const auto& watch : sessionWatches_) disconnect(watch);
}

// ---- Sources ----

void MeetingAskPaneModel::setStore(AskDockStore* store) {
    if (store_ == store) return;
    store_ = store;
    watchSources();
    refresh();
    meetingIdMoved();
}

void MeetingAskPaneModel::setAccount(accounts::AccountStore* account) {
    if (account_ == account) return;
    account_ = account;
    watchSources();
    refresh();
}

void MeetingAskPaneModel::setClient(api::VeltoClient* client) {
    if (client_ == client) return;
    client_ = client;
    meetingIdMoved();
}

void MeetingAskPaneModel::setRecorder(recorder::MeetingRecorder* recorder) {
    if (recorder_ == recorder && (recorder || !recorderMeeting_)) return;
    recorder_ = recorder;
    recorderMeeting_ = recorder ? std::make_unique<RecorderPaneMeeting>(*recorder) : nullptr;
    meeting_ = recorderMeeting_.get();
    watchSources();
    refresh();
    meetingIdMoved();
}

void MeetingAskPaneModel::setMeeting(PaneMeeting* meeting) {
    if (meeting_ == meeting) return;
    recorder_ = nullptr;
    recorderMeeting_.reset();
    meeting_ = meeting;
    watchSources();
    refresh();
    meetingIdMoved();
}

void MeetingAskPaneModel::setAssist(accounts::AssistSettings* assist) { assist_ = assist; }

void MeetingAskPaneModel::watchSources() {
    for (const auto& watch : sourceWatches_) disconnect(watch);
    sourceWatches_.clear();
    auto again = [this] { refresh(); };
    if (meeting_) {
        sourceWatches_ << connect(meeting_, &PaneMeeting::meetingIdChanged, this, [this] {
            refresh();
            meetingIdMoved();
        });
        sourceWatches_ << connect(meeting_, &PaneMeeting::liveChanged, this, again);
    }
    if (store_) sourceWatches_ << connect(store_, &AskDockStore::meetingSessionsChanged, this, again);
    if (account_) sourceWatches_ << connect(account_, &accounts::AccountStore::statusChanged, this, again);
}

void MeetingAskPaneModel::watchSession() {
    AskSession* current = session();
    if (current == watched_ && (current || sessionWatches_.isEmpty())) return;
    for (const auto& watch : sessionWatches_) disconnect(watch);
    sessionWatches_.clear();
    watched_ = current;
    if (!current) return;
    auto again = [this] { emit changed(); };
    sessionWatches_ << connect(current, &AskSession::stateChanged, this, again);
    sessionWatches_ << connect(current, &AskSession::conversationChanged, this, again);
    sessionWatches_ << connect(current, &AskSession::composerChanged, this, again);
    sessionWatches_ << connect(current, &AskSession::draftChanged, this, again);
    sessionWatches_ << connect(current, &AskSession::pendingQuestionChanged, this, again);
    sessionWatches_ << connect(current, &QObject::destroyed, this, [this] { refresh(); });
}

void MeetingAskPaneModel::refresh() {
    watchSession();
    emit changed();
}

// ---- Derived values ----

std::optional<QUuid> MeetingAskPaneModel::meetingId() const {
    if (!meeting_) return std::nullopt;
    return meeting_->meetingId();
}

QString MeetingAskPaneModel::meetingIdText() const {
    const auto id = meetingId();
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

AskSession* MeetingAskPaneModel::session() const {
    const auto id = meetingId();
    if (!id || !store_) return nullptr;
    return store_->existingMeetingSession(*id);
}

std::optional<QString> MeetingAskPaneModel::liveServiceId() const {
    if (!meeting_) return std::nullopt;
    return meeting_->liveCloudMeetingId();
}

bool MeetingAskPaneModel::allowed() const {
    if (!account_) return false;
    return account_->can(kMeetingsView) && account_->can(kNotesView);
}

bool MeetingAskPaneModel::isAsking() const {
    const AskSession* current = session();
    return current && current->stateKind() == AskSession::StateKind::asking;
}

bool MeetingAskPaneModel::canSend() const {
    const AskSession* current = session();
    return current && current->canSend() && !current->isUploading();
}

QString MeetingAskPaneModel::draft() const {
    const AskSession* current = session();
    return current ? current->draft() : QString();
}

void MeetingAskPaneModel::setDraft(const QString& draft) {
    if (AskSession* current = session()) current->setDraft(draft);
}

bool MeetingAskPaneModel::showsConversation() const {
    const AskSession* current = session();
    return current && (!current->isEmpty() || current->stateKind() != AskSession::StateKind::idle);
}

MeetingAskPaneModel::Prompt MeetingAskPaneModel::prompt() const {
    if (!allowed()) return Prompt::workspaceNotice;
    if (!liveServiceId()) return Prompt::localMeetingNotice;
    const AskSession* current = session();
    if (current && !current->isEmpty()) return Prompt::none;
    return Prompt::summarize;
}

QString MeetingAskPaneModel::sessionId() const {
    const AskSession* current = session();
    return current ? current->id() : QString();
}

// ---- View state ----

void MeetingAskPaneModel::setShowsEvidence(bool shown) {
    if (showsEvidence_ == shown) return;
    showsEvidence_ = shown;
    emit showsEvidenceChanged();
}

void MeetingAskPaneModel::setSelection(int start, int length) {
    if (selectionStart_ == start && selectionLength_ == length) return;
    selectionStart_ = start;
    selectionLength_ = length;
    emit selectionChanged();
}

void MeetingAskPaneModel::setFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    emit focusedChanged();
}

void MeetingAskPaneModel::setAttachmentError(std::optional<QString> error) {
    if (attachmentError_ == error) return;
    attachmentError_ = std::move(error);
    emit attachmentErrorChanged();
}

// ---- Preparing the meeting's session ----

void MeetingAskPaneModel::meetingIdMoved() {
    // Keyed by the meeting id; a store or client that arrives later is a new start too.
    const auto id = meetingId();
    if (prepared_ && id == preparedFor_ && preparedStore_ == store_.data() && preparedClient_ == client_) return;
    prepareSession();
}

QCoro::Task<void> MeetingAskPaneModel::prepareSession() {
    QPointer<MeetingAskPaneModel> self(this);
    const auto token = preparation_.advance();
    const auto id = meetingId();
    prepared_ = true;
    preparedFor_ = id;
    preparedStore_ = store_.data();
    preparedClient_ = client_;
    setShowsEvidence(false);
    setSelection(0, 0);
    setAttachmentError(std::nullopt);
    if (!id || !store_) co_return;
    AskSession* made = store_->meetingSession(*id, core::strings::text("mac.shell.ask.context.this_live_meeting"));
    refresh();
    if (!client_ || !made) co_return;
    QPointer<AskSession> session(made);
    co_await made->loadModels(*client_);
    // The load belongs to the pane: a newer preparation or a gone pane leaves the rest.
    if (!self || !preparation_.isCurrent(token) || !session) co_return;
}

// ---- Sending ----

AskSession::Prepare MeetingAskPaneModel::check(AskSession* session, std::optional<QString> meetingId, Intent intent) const {
    if (sendCheck_) return sendCheck_(assist_, session, std::move(meetingId), intent);
    if (!assist_ || !session)
        return [] {
            return []() -> QCoro::Task<std::optional<QString>> {
                co_return core::strings::text("mac.meeting.policy.could_not_check_before_sending");
            }();
        };
    return sendCheck(*assist_, *session, std::move(meetingId), intent);
}

QString MeetingAskPaneModel::question(const QString& text, const AskSession& session) {
    if (text.trimmed().isEmpty() && !session.readyAttachments().empty()) return core::strings::text("ask.attach.question");
    return text;
}

QCoro::Task<void> MeetingAskPaneModel::ask(QString text, Intent intent) {
    if (!allowed()) co_return;
    if (!meetingId()) co_return;
    QPointer<AskSession> session = this->session();
    if (!session) co_return;
    const auto live = liveServiceId();
    if (!live) co_return;
    if (isAsking() || session->isUploading()) co_return;
    api::VeltoClient* client = client_;
    if (!client) co_return;
    const QString sent = question(text, *session);
    auto prepare = check(session, live, intent);
    // The context and the call are named before the co_await: g++ 12 destroys an aggregate
    // temporary of a co_await expression twice, which here released the meeting id's text once
    // too often and damaged the heap.
    std::optional<api::AskMeetingContext> context = api::AskMeetingContext{*live, intent};
    auto sending = session->send(sent, *client, live, std::move(context), std::move(prepare));
    co_await sending;
}

void MeetingAskPaneModel::summarize() { ask(core::strings::text("mac.meeting.live.summarize"), Intent::summary); }

void MeetingAskPaneModel::submit() {
    if (isAsking()) {
        session()->stop();
        return;
    }
    if (canSend()) ask(draft(), Intent::automatic);
}

QCoro::Task<void> MeetingAskPaneModel::retryNow(QString text) {
    if (!allowed()) co_return;
    if (!meetingId()) co_return;
    QPointer<AskSession> session = this->session();
    if (!session) co_return;
    if (isAsking() || session->isUploading()) co_return;
    const std::optional<api::AskMeetingContext> context = session->lastMeetingContext();
    QPointer<MeetingAskPaneModel> self(this);
    api::VeltoClient* client = client_;
    if (!client) co_return;
    // The recording may have ended since the question was first asked.
    const auto live = liveServiceId();
    const QString sent = question(text, *session);
    auto prepare = check(session, context ? std::optional<QString>(context->meetingId) : std::nullopt,
                         context ? context->intent : Intent::automatic);
    co_await session->send(sent, *client, live, context, std::move(prepare));
}

void MeetingAskPaneModel::retry(const QString& question) { retryNow(question); }

// ---- Attaching ----

QCoro::Task<void> MeetingAskPaneModel::attachAfterPolicy(Attach kind, QList<QUrl> urls, QByteArray png) {
    const auto id = meetingId();
    if (!id) co_return;
    QPointer<AskSession> before = session();
    if (!before) co_return;
    QPointer<MeetingAskPaneModel> self(this);
    QPointer<accounts::AssistSettings> assist = assist_;
    bool confirmed = false;
    if (assist) confirmed = co_await assist->refreshPolicyIfStale(Feature::ask);
    if (!self) co_return;
    const std::optional<QString> blocked = assist ? assist->blockedMessage(Feature::ask) : std::nullopt;
    const auto nowId = self->meetingId();
    AskSession* now = self->session();
    if (!confirmed || blocked || !nowId || !before || now != before.data()) {
        self->setAttachmentError(blocked ? blocked : core::strings::text("mac.meeting.policy.could_not_check_before_sending"));
        co_return;
    }
    self->setAttachmentError(std::nullopt);
    api::VeltoClient* client = self->client_;
    if (!client) co_return;
    if (kind == Attach::files) before->attachFiles(urls, *client);
    else
        before->attachData(std::move(png), core::strings::text("mac.chat.attach.pasted_image") + QStringLiteral(".png"),
                           QStringLiteral("image/png"), *client);
}

QCoro::Task<void> MeetingAskPaneModel::attachFilesNow(QList<QUrl> urls) {
    return attachAfterPolicy(Attach::files, std::move(urls), {});
}

QCoro::Task<void> MeetingAskPaneModel::attachImageNow(QByteArray png) {
    return attachAfterPolicy(Attach::image, {}, std::move(png));
}

void MeetingAskPaneModel::attachFiles(const QList<QUrl>& urls) { attachFilesNow(urls); }

void MeetingAskPaneModel::attachImage(const QByteArray& png) { attachImageNow(png); }

bool MeetingAskPaneModel::acceptDrop(const QList<QUrl>& urls) {
    QList<QUrl> files;
    for (const auto& url : urls)
        if (url.isLocalFile()) files << url;
    if (!allowed() || files.isEmpty()) return false;
    attachFiles(files);
    return true;
}

bool MeetingAskPaneModel::acceptDropped(const QVariantList& urls) {
    QList<QUrl> list;
    for (const auto& value : urls) list << value.toUrl();
    return acceptDrop(list);
}

void MeetingAskPaneModel::attachDropped(const QVariantList& urls) {
    QList<QUrl> list;
    for (const auto& value : urls) list << value.toUrl();
    attachFiles(list);
}

}  // namespace velto::ask::pane
