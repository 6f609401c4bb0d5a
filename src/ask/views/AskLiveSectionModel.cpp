#include "ask/views/AskLiveSectionModel.h"

#include "api/AskClient.h"
#include "ask/AskSendCheck.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "recorder/MeetingRecorder.h"
#include "ask/views/AskEnvironment.h"

#include <QLoggingCategory>

namespace velto::ask::views {

Q_LOGGING_CATEGORY(lcLiveAsk, "velto.ask")

using velto::ask::AskDockStore;
using velto::ask::AskSession;
using Intent = api::AskMeetingContext::Intent;
using Feature = accounts::AssistSettings::Feature;

const QuickAction quickActions[3] = {
    {"mac.panel.ask.answer_last_question", Intent::answerLastQuestion},
    {"mac.panel.ask.suggest_follow_up", Intent::suggestFollowUp},
    {"mac.panel.ask.catch_up", Intent::summary},
};

// ---- The recorder ----

RecorderLiveMeeting::RecorderLiveMeeting(recorder::MeetingRecorder& recorder, QObject* parent)
    : LiveMeetingSource(parent), recorder_(&recorder) {
    using R = recorder::MeetingRecorder;
    for (auto signal : {&R::meetingIdChanged, &R::stateChanged, &R::kindChanged, &R::modeChanged, &R::remoteIdChanged})
        connect(&recorder, signal, this, &LiveMeetingSource::changed);
}

std::optional<QUuid> RecorderLiveMeeting::meetingId() const {
    return recorder_ ? recorder_->meetingId() : std::nullopt;
}

std::optional<QString> RecorderLiveMeeting::liveCloudMeetingId() const {
    return recorder_ ? recorder_->liveCloudMeetingId() : std::nullopt;
}

QCoro::Task<void> RecorderLiveMeeting::flushLiveTranscript(QString remoteMeetingId) {
    QPointer<recorder::MeetingRecorder> recorder = recorder_;
    if (!recorder) co_return;
    auto flushing = recorder->flushLiveTranscript(std::move(remoteMeetingId));
    co_await flushing;
}

// ---- What a question's task holds on to ----

// A question's task outlives the section: it holds the pieces it works on weakly and the section
// only to report `preparing` and the status line while the section is still there.
struct AskLiveSectionModel::Road {
    QPointer<AskLiveSectionModel> self;
    std::shared_ptr<LiveMeetingSource> keptSource;
    QPointer<LiveMeetingSource> source;
    QPointer<AskDockStore> store;
    QPointer<AskSession> session;
    QPointer<accounts::AssistSettings> assist;
    api::VeltoClient* client = nullptr;
    ScreenCapture capture;
    QString liveId;

    // The same live meeting, and the store still keeps the very same session for it.
    [[nodiscard]] bool sameMeeting() const {
        if (!source || !store || !session) return false;
        if (source->liveCloudMeetingId() != liveId) return false;
        const auto id = source->meetingId();
        return id && store->existingMeetingSession(*id) == session.data();
    }
    void setPreparing(bool on) const {
        if (self) self->setPreparing(on);
    }
    void setAttachmentError(QString error) const {
        if (self) self->setAttachmentError(std::move(error));
    }
    void setScreenOmitted(bool omitted) const {
        if (self) self->setScreenOmitted(omitted);
    }
};

namespace {

QString unconfirmedText() { return core::strings::text("mac.meeting.policy.could_not_check_before_sending"); }

AskSession::Prepare refuseUnconfirmed() {
    return []() -> QCoro::Task<std::optional<QString>> { co_return unconfirmedText(); };
}

// The quick actions' check: the policy (its own message first), then the live transcript flushed
// and the live meeting still the one asked about.
QCoro::Task<std::optional<QString>> quickActionCheck(QPointer<accounts::AssistSettings> assist,
                                                     std::shared_ptr<LiveMeetingSource> keptSource,
                                                     QPointer<LiveMeetingSource> source, QString liveId) {
    if (!assist) co_return unconfirmedText();
    const bool allowed = co_await assist->refreshPolicyIfStale(Feature::ask);
    if (!assist) co_return unconfirmedText();
    if (!allowed) co_return assist->blockedMessage(Feature::ask).value_or(unconfirmedText());
    if (source) {
        auto flushing = source->flushLiveTranscript(liveId);
        co_await flushing;
    }
    if (!source || source->liveCloudMeetingId() != liveId) co_return core::strings::text("mac.panel.ask.no_meeting");
    diagnostics::analytics::trackAskSent(diagnostics::analytics::AskScope::meeting);
    co_return std::nullopt;
}

QString questionFor(const QString& text, const AskSession& session) {
    if (text.trimmed().isEmpty() && !session.readyAttachments().empty()) return core::strings::text("ask.attach.question");
    return text;
}

QCoro::Task<void> deleteQuietly(api::VeltoClient* client, QString attachmentId) {
    try {
        auto deleting = api::areaOf<api::AskClient>(client)->deleteAskAttachment(std::move(attachmentId));
        co_await deleting;
    } catch (const std::exception& error) {
        qCInfo(lcLiveAsk) << "The unused screen image stays on the service:" << error.what();
    }
}

}  // namespace

// ---- The model ----

AskLiveSectionModel::AskLiveSectionModel(QObject* parent) : QObject(parent) {
    connect(&AskEnvironment::shared(), &AskEnvironment::changed, this, [this] {
        watchSession();
        emit changed();
        emit includesScreenChanged();
    });
}

AskLiveSectionModel::~AskLiveSectionModel() {
    // A start still under way stops at its next step.
    starts_.advance();
}

void AskLiveSectionModel::componentComplete() {
    complete_ = true;
    start();
}

void AskLiveSectionModel::setRecorderObject(QObject* recorder) {
    if (recorderObject_ == recorder) return;
    recorderObject_ = recorder;
    ownSource_.reset();
    LiveMeetingSource* source = nullptr;
    if (auto* real = qobject_cast<recorder::MeetingRecorder*>(recorder)) {
        ownSource_ = std::make_shared<RecorderLiveMeeting>(*real);
        source = ownSource_.get();
    } else {
        source = qobject_cast<LiveMeetingSource*>(recorder);
    }
    useSource(source);
}

void AskLiveSectionModel::setMeetingSource(LiveMeetingSource* source) {
    ownSource_.reset();
    recorderObject_ = source;
    useSource(source);
}

void AskLiveSectionModel::useSource(LiveMeetingSource* source) {
    for (const auto& c : sourceWatches_) disconnect(c);
    sourceWatches_.clear();
    source_ = source;
    if (source) sourceWatches_.append(connect(source, &LiveMeetingSource::changed, this, &AskLiveSectionModel::meetingChanged));
    emit sourcesChanged();
    meetingChanged();
}

void AskLiveSectionModel::setLayout(QObject* layout) {
    if (layout_ == layout) return;
    disconnect(layoutWatch_);
    layout_ = layout;
    if (layout && layout->metaObject()->indexOfSignal("quickAnswerRequestChanged()") >= 0)
        layoutWatch_ = connect(layout, SIGNAL(quickAnswerRequestChanged()), this, SLOT(followQuickAnswerRequest()));
    emit sourcesChanged();
}

void AskLiveSectionModel::followQuickAnswerRequest() { consumeQuickAnswerRequest(); }

QObject* AskLiveSectionModel::assistObject() const { return assist(); }

void AskLiveSectionModel::setAssistObject(QObject* assist) {
    auto* settings = qobject_cast<accounts::AssistSettings*>(assist);
    if (assist_ == settings) return;
    if (assist_) disconnect(assist_, nullptr, this, nullptr);
    assist_ = settings;
    if (settings)
        connect(settings, &accounts::AssistSettings::includesScreenWithQuestionChanged, this,
                &AskLiveSectionModel::includesScreenChanged);
    emit sourcesChanged();
    emit includesScreenChanged();
}

accounts::AssistSettings* AskLiveSectionModel::assist() const {
    return assist_ ? assist_.data() : AskEnvironment::shared().assist();
}

AskDockStore* AskLiveSectionModel::store() const {
    return store_ ? store_.data() : AskEnvironment::shared().dockStore();
}

void AskLiveSectionModel::setStore(AskDockStore* store) {
    if (store_ == store) return;
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) connect(store, &AskDockStore::meetingSessionsChanged, this, [this] {
        watchSession();
        emit changed();
    });
    emit sourcesChanged();
    meetingChanged();
}

void AskLiveSectionModel::setFocusOnAppear(bool on) {
    if (focusOnAppear_ == on) return;
    focusOnAppear_ = on;
    emit sourcesChanged();
}

api::VeltoClient* AskLiveSectionModel::client() const { return client_ ? client_ : AskEnvironment::shared().client(); }

std::optional<QUuid> AskLiveSectionModel::meetingId() const { return source_ ? source_->meetingId() : std::nullopt; }

std::optional<QString> AskLiveSectionModel::liveId() const {
    return source_ ? source_->liveCloudMeetingId() : std::nullopt;
}

AskSession* AskLiveSectionModel::session() const {
    const auto id = meetingId();
    AskDockStore* dock = store();
    return id && dock ? dock->existingMeetingSession(*id) : nullptr;
}

bool AskLiveSectionModel::hasConversation() const {
    const AskSession* s = session();
    return s && (!s->isEmpty() || s->stateKind() != AskSession::StateKind::idle);
}

bool AskLiveSectionModel::canAsk() const {
    const AskSession* s = session();
    return meetingId() && s && liveId() && !preparing_ && !s->selectingModel() &&
           s->stateKind() != AskSession::StateKind::asking;
}

QString AskLiveSectionModel::draft() const {
    const AskSession* s = session();
    return s ? s->draft() : QString();
}

void AskLiveSectionModel::setDraft(const QString& draft) {
    if (AskSession* s = session()) s->setDraft(draft);
}

bool AskLiveSectionModel::includesScreen() const {
    const auto* settings = assist();
    return settings && settings->includesScreenWithQuestion();
}

void AskLiveSectionModel::setIncludesScreen(bool on) {
    if (auto* settings = assist()) settings->setIncludesScreenWithQuestion(on);
}

QVariantMap AskLiveSectionModel::statusLine() const {
    if (attachmentError_) return {{QStringLiteral("text"), *attachmentError_}, {QStringLiteral("warning"), true}};
    if (screenOmitted_)
        return {{QStringLiteral("text"), core::strings::text("mac.panel.ask.screen_omitted")}, {QStringLiteral("warning"), false}};
    return {{QStringLiteral("text"), QString()}, {QStringLiteral("warning"), false}};
}

void AskLiveSectionModel::setShowsEvidence(bool on) {
    if (showsEvidence_ == on) return;
    showsEvidence_ = on;
    emit showsEvidenceChanged();
}

QVariantList AskLiveSectionModel::quickActionRows() {
    QVariantList rows;
    for (const QuickAction& action : quickActions)
        rows.append(QVariantMap{{QStringLiteral("text"), core::strings::text(action.key)},
                                {QStringLiteral("key"), QString::fromLatin1(action.key)},
                                {QStringLiteral("intent"), int(action.intent)}});
    return rows;
}

void AskLiveSectionModel::setPreparing(bool on) {
    if (preparing_ == on) return;
    preparing_ = on;
    emit preparingChanged();
    emit changed();
}

void AskLiveSectionModel::setStatus(std::optional<QString> error, bool omitted) {
    if (attachmentError_ == error && screenOmitted_ == omitted) return;
    attachmentError_ = std::move(error);
    screenOmitted_ = omitted;
    emit statusChanged();
}

void AskLiveSectionModel::setAttachmentError(std::optional<QString> error) { setStatus(std::move(error), screenOmitted_); }

void AskLiveSectionModel::setScreenOmitted(bool omitted) { setStatus(attachmentError_, omitted); }

void AskLiveSectionModel::watchSession() {
    AskSession* s = session();
    if (watchedSession_ == s) return;
    for (const auto& c : sessionWatches_) disconnect(c);
    sessionWatches_.clear();
    watchedSession_ = s;
    if (!s) return;
    for (auto signal : {&AskSession::stateChanged, &AskSession::conversationChanged, &AskSession::pendingQuestionChanged,
                        &AskSession::selectingModelChanged, &AskSession::draftChanged, &AskSession::composerChanged})
        sessionWatches_.append(connect(s, signal, this, &AskLiveSectionModel::changed));
}

void AskLiveSectionModel::meetingChanged() {
    watchSession();
    emit changed();
    if (complete_ && (!started_ || meetingId() != startedFor_)) start();
}

// ---- The start ----

void AskLiveSectionModel::start() {
    started_ = true;
    startedFor_ = meetingId();
    auto starting = startFor(QPointer<AskLiveSectionModel>(this), starts_.advance());
}

QCoro::Task<void> AskLiveSectionModel::startFor(QPointer<AskLiveSectionModel> self, core::Generation::Token token) {
    self->setShowsEvidence(false);
    self->setStatus(std::nullopt, false);
    const auto id = self->meetingId();
    AskDockStore* dock = self->store();
    if (!id || !dock) co_return;
    QPointer<AskSession> session = dock->meetingSession(*id, core::strings::text("mac.shell.ask.context.this_live_meeting"));
    self->watchSession();
    emit self->changed();
    if (!self->consumeQuickAnswerRequest() && self->focusOnAppear_) {
        ++self->focusRequest_;
        emit self->focusRequestChanged();
    }
    api::VeltoClient* client = self->client();
    if (!client || !session) co_return;
    auto loading = session->loadModels(*client);
    co_await loading;
    if (!self || !self->starts_.isCurrent(token)) co_return;
}

// ---- Questions ----

std::shared_ptr<AskLiveSectionModel::Road> AskLiveSectionModel::road(AskSession* session) const {
    auto road = std::make_shared<Road>();
    road->self = const_cast<AskLiveSectionModel*>(this);
    road->keptSource = ownSource_;
    road->source = source_;
    road->store = store();
    road->session = session;
    road->assist = assist();
    road->client = client();
    road->capture = capture_ ? capture_ : AskEnvironment::shared().screenCapture();
    return road;
}

bool AskLiveSectionModel::consumeQuickAnswerRequest() {
    if (!layout_) return false;
    const QString request = layout_->property("quickAnswerRequest").toString();
    const auto live = liveId();
    if (request.isEmpty() || !live || request != *live || !meetingId() || !session()) return false;
    QMetaObject::invokeMethod(layout_, "takeQuickAnswerRequest", Qt::DirectConnection);
    runQuickAction(core::strings::text("mac.panel.ask.answer_last_question"), Intent::answerLastQuestion);
    return true;
}

void AskLiveSectionModel::runQuickAction(const QString& question, int intent) {
    if (intent < int(Intent::automatic) || intent > int(Intent::suggestFollowUp)) return;
    runQuickAction(question, Intent(intent));
}

void AskLiveSectionModel::runQuickAction(const QString& question, Intent intent) {
    if (!canAsk()) return;
    AskSession* s = session();
    const auto live = liveId();
    if (!meetingId() || !s || !live) return;
    setStatus(std::nullopt, false);
    setPreparing(true);
    auto held = road(s);
    held->liveId = *live;
    ++questionsStarted_;
    auto running = quickAction(std::move(held), question, intent);
}

QCoro::Task<void> AskLiveSectionModel::quickAction(std::shared_ptr<Road> road, QString question, Intent intent) {
    if (!road->client || !road->session) {
        road->setPreparing(false);
        co_return;
    }
    auto assist = road->assist;
    auto kept = road->keptSource;
    auto source = road->source;
    const QString liveId = road->liveId;
    AskSession::Prepare check = [assist, kept, source, liveId] { return quickActionCheck(assist, kept, source, liveId); };
    auto sending = road->session->send(question, *road->client, liveId, api::AskMeetingContext{liveId, intent}, std::move(check));
    co_await sending;
    road->setPreparing(false);
}

QCoro::Task<std::optional<QString>> AskLiveSectionModel::checkQuickActionBeforeSending(QString liveMeetingId) {
    return quickActionCheck(assist(), ownSource_, source_, std::move(liveMeetingId));
}

QCoro::Task<std::optional<QString>> AskLiveSectionModel::checkBeforeSending(accounts::AssistSettings& settings,
                                                                              AskSession& session,
                                                                              std::optional<QString> meetingId) {
    return velto::ask::checkBeforeSending(settings, session, std::move(meetingId));
}

void AskLiveSectionModel::sendOrStop() {
    AskSession* s = session();
    if (!meetingId() || !s) return;
    if (s->stateKind() == AskSession::StateKind::asking) {
        s->stop();
        return;
    }
    if (preparing_ || s->selectingModel() || s->isUploading() || !s->canSend()) return;
    const auto live = liveId();
    if (!live) return;
    const QString question = s->draft();
    setStatus(std::nullopt, false);
    setPreparing(true);
    auto held = road(s);
    held->liveId = *live;
    ++questionsStarted_;
    auto running = sendComposerQuestion(std::move(held), question);
}

QCoro::Task<void> AskLiveSectionModel::sendComposerQuestion(std::shared_ptr<Road> road, QString question) {
    // The policy: a refusal shows under the tools and keeps the draft.
    bool allowed = false;
    std::optional<QString> blocked;
    if (road->assist) {
        auto refreshing = road->assist->refreshPolicyIfStale(Feature::ask);
        allowed = co_await refreshing;
        if (road->assist) blocked = road->assist->blockedMessage(Feature::ask);
    }
    if (!road->assist || !allowed || blocked) {
        road->setAttachmentError(blocked.value_or(unconfirmedText()));
        road->setPreparing(false);
        co_return;
    }

    // The screen, while the preference asks for it.
    if (road->assist->includesScreenWithQuestion() && road->session && road->client) {
        if (!road->session->canAttachMore()) {
            road->setScreenOmitted(true);
        } else {
            std::optional<QByteArray> png;
            if (road->capture) {
                try {
                    auto capturing = road->capture();
                    png = co_await capturing;
                } catch (const std::exception& error) {
                    qCInfo(lcLiveAsk) << "No screen for the question:" << error.what();
                }
            }
            std::optional<api::AskAttachment> uploaded;
            if (png && !png->isEmpty()) {
                try {
                    auto uploading = api::areaOf<api::AskClient>(road->client)->uploadAskAttachment(*png, core::strings::text("ask.attach.screen"),
                                                                      QStringLiteral("image/png"));
                    uploaded = co_await uploading;
                } catch (const std::exception& error) {
                    qCInfo(lcLiveAsk) << "The screen image did not upload:" << error.what();
                }
            }
            if (!uploaded) {
                road->setScreenOmitted(true);
            } else if (!road->sameMeeting()) {
                auto deleting = deleteQuietly(road->client, uploaded->id);
                co_await deleting;
                road->setPreparing(false);
                co_return;
            } else if (road->session->addAttachment(*uploaded, *road->client)) {
                road->setScreenOmitted(false);
            } else {
                auto deleting = deleteQuietly(road->client, uploaded->id);
                co_await deleting;
                road->setScreenOmitted(true);
            }
        }
    }

    if (!road->sameMeeting() || !road->client || !road->assist) {
        road->setPreparing(false);
        co_return;
    }
    road->setPreparing(false);
    AskSession& session = *road->session;
    const QString liveId = road->liveId;
    auto sending = session.send(questionFor(question, session), *road->client, liveId,
                                api::AskMeetingContext{liveId, Intent::automatic},
                                velto::ask::sendCheck(*road->assist, session, liveId));
    co_await sending;
    road->setPreparing(false);
}

void AskLiveSectionModel::retryQuestion(const QString& question) {
    AskSession* s = session();
    if (!s) return;
    if (const auto& context = s->lastMeetingContext(); context && context->intent != Intent::automatic) {
        runQuickAction(question, context->intent);
        return;
    }
    ++questionsStarted_;
    auto running = retry(road(s), question);
}

QCoro::Task<void> AskLiveSectionModel::retry(std::shared_ptr<Road> road, QString question) {
    if (!road->session || !road->client) co_return;
    AskSession& session = *road->session;
    const auto live = road->source ? road->source->liveCloudMeetingId() : std::nullopt;
    const auto context = session.lastMeetingContext();
    const auto contextMeeting = context ? std::optional<QString>(context->meetingId) : std::nullopt;
    AskSession::Prepare check =
        road->assist ? velto::ask::sendCheck(*road->assist, session, contextMeeting) : refuseUnconfirmed();
    auto sending = session.send(questionFor(question, session), *road->client, live, context, std::move(check));
    co_await sending;
}

void AskLiveSectionModel::openCitation(const api::AskCitation& citation) {
    AskDockStore* dock = store();
    if (!dock) return;
    dock->setCitationSessionToOpen(session());
    dock->setCitationToOpen(citation);
    const auto& open = openMainWindow_ ? openMainWindow_ : AskEnvironment::shared().openMainWindow();
    if (open) open();
}

void AskLiveSectionModel::openCitationObject(const QVariantMap& object) {
    api::AskCitation citation;
    const QString kind = object.value(QStringLiteral("kind")).toString();
    citation.kind = kind == QLatin1String("noteOverview") ? api::AskCitation::Kind::noteOverview
                    : kind == QLatin1String("transcript") ? api::AskCitation::Kind::transcript
                                                          : api::AskCitation::Kind::noteItem;
    citation.number = object.value(QStringLiteral("number")).toLongLong();
    citation.meetingId = object.value(QStringLiteral("meetingId")).toString();
    citation.meetingTitle = object.value(QStringLiteral("meetingTitle")).toString();
    citation.meetingUntitled = object.value(QStringLiteral("meetingUntitled")).toBool();
    citation.text = object.value(QStringLiteral("text")).toString();
    const QString segment = object.value(QStringLiteral("segmentId")).toString();
    if (!segment.isEmpty()) citation.segmentId = segment;
    bool isNumber = false;
    const qlonglong start = object.value(QStringLiteral("startMs")).toLongLong(&isNumber);
    if (isNumber && start >= 0) citation.startMs = start;
    openCitation(citation);
}

}  // namespace velto::ask::views
