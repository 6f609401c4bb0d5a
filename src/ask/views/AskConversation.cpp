#include "ask/views/AskConversation.h"

#include "ask/AskCoverageLine.h"
#include "ask/CitationMarkers.h"
#include "core/Strings.h"
#include "ui/kit/DateFormats.h"

#include <QLocale>
#include <QTimeZone>

namespace velto::ask::views {

using velto::ask::AskSession;
using StateKind = velto::ask::AskSession::StateKind;

namespace {

QString kindName(api::AskCitation::Kind kind) {
    switch (kind) {
    case api::AskCitation::Kind::noteOverview: return QStringLiteral("noteOverview");
    case api::AskCitation::Kind::noteItem: return QStringLiteral("noteItem");
    case api::AskCitation::Kind::transcript: return QStringLiteral("transcript");
    }
    return {};
}

QVariantMap attachmentMap(const api::AskAttachment& a) {
    QVariantMap map{{QStringLiteral("id"), a.id},          {QStringLiteral("name"), a.name},
                    {QStringLiteral("type"), a.type},      {QStringLiteral("kind"), rawValue(a.kind)},
                    {QStringLiteral("size_bytes"), qint64(a.sizeBytes)}, {QStringLiteral("removed"), a.removed}};
    if (a.pageCount) map.insert(QStringLiteral("page_count"), qint64(*a.pageCount));
    if (a.width) map.insert(QStringLiteral("width"), qint64(*a.width));
    if (a.height) map.insert(QStringLiteral("height"), qint64(*a.height));
    if (a.previewUrl) map.insert(QStringLiteral("preview_url"), a.previewUrl->toString());
    const auto date = [&](const char* key, const std::optional<QDateTime>& at) {
        if (at) map.insert(QString::fromLatin1(key), at->toUTC().toString(Qt::ISODateWithMs));
    };
    date("created_at", a.createdAt);
    date("sent_at", a.sentAt);
    date("removed_at", a.removedAt);
    return map;
}

QVariantMap actionMap(const api::AssistAction& action) {
    QVariantMap map{{QStringLiteral("kind"), action.rawKind}};
    QVariantList to;
    for (const auto& name : action.to) to.push_back(name);
    map.insert(QStringLiteral("to"), to);
    const auto text = [&](const char* key, const std::optional<QString>& value) {
        if (value) map.insert(QString::fromLatin1(key), *value);
    };
    text("subject", action.subject);
    text("body", action.body);
    text("text", action.text);
    text("meeting_id", action.meetingId);
    text("destination", action.destination);
    return map;
}

bool isShownKind(const QString& rawKind) {
    return rawKind == QLatin1String("email") || rawKind == QLatin1String("slack_message") ||
           rawKind == QLatin1String("document") || rawKind == QLatin1String("meeting_notes");
}

const QString sourcesPrefix = QStringLiteral("sources-");

}  // namespace

QString minutesAndSeconds(int64_t milliseconds) {
    const int64_t seconds = std::max<int64_t>(0, milliseconds) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QVariantMap citationMap(const api::AskCitation& c) {
    const QString title = c.displayTitle(core::strings::text("mac.home.detail.untitled"));
    const bool transcript = c.kind == api::AskCitation::Kind::transcript;
    QString started;
    if (c.meetingStartedAt.isValid()) {
        const QLocale locale;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        started = ui::kit::formats::abbreviatedDate(c.meetingStartedAt, locale, zone) + QStringLiteral(", ") +
                  ui::kit::formats::shortTime(c.meetingStartedAt, locale, zone);
    }
    return {{QStringLiteral("number"), qint64(c.number)},
            {QStringLiteral("kind"), kindName(c.kind)},
            {QStringLiteral("meetingId"), c.meetingId},
            {QStringLiteral("segmentId"), c.segmentId.value_or(QString())},
            {QStringLiteral("startMs"), c.startMs ? double(*c.startMs) : -1.0},
            {QStringLiteral("title"), title},
            {QStringLiteral("meetingTitle"), c.meetingTitle},
            {QStringLiteral("meetingUntitled"), c.meetingUntitled},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("started"), started},
            {QStringLiteral("position"), c.startMs ? minutesAndSeconds(*c.startMs) : QString()},
            {QStringLiteral("kindLabel"), core::strings::text(transcript ? "mac.chat.source.transcript" : "mac.chat.source.notes")},
            {QStringLiteral("openLabel"), core::strings::text(transcript ? "mac.chat.open_transcript" : "mac.chat.open_meeting")},
            {QStringLiteral("rowLabel"), core::strings::format("mac.chat.read_source", {qint64(c.number), title})}};
}

void AskConversationController::setSession(AskSession* session) {
    if (session == session_) return;
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    session_ = session;
    if (session_) {
        const auto turns = [this] {
            ++revision_;
            emit turnsChanged();
            emit stateChanged();
        };
        const auto state = [this] { emit stateChanged(); };
        watches_ << connect(session_, &AskSession::turnsChanged, this, turns)
                 << connect(session_, &AskSession::filesChanged, this, turns)
                 << connect(session_, &AskSession::stateChanged, this, turns)
                 << connect(session_, &AskSession::pendingQuestionChanged, this, &AskConversationController::pendingQuestionChanged)
                 << connect(session_, &AskSession::partialChanged, this, state)
                 << connect(session_, &AskSession::draftChanged, this, state)
                 << connect(session_, &AskSession::lastQuickActionQuestionChanged, this, state)
                 << connect(session_, &AskSession::pendingAttachmentsChanged, this, state)
                 << connect(session_, &AskSession::answeringModelChanged, this, state);
        const auto* model = session_->turnsModel();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            watches_ << connect(model, signal, this, turns);
        watches_ << connect(model, &QAbstractItemModel::dataChanged, this, turns)
                 << connect(model, &QAbstractItemModel::modelReset, this, turns);
    }
    details_.clear();
    previews_.clear();
    source_.reset();
    evidenceAnchor_.reset();
    showsEvidence_ = false;
    followsLatest_ = true;
    userIsScrolling_ = false;
    ++revision_;
    emit sessionChanged();
    emit turnsChanged();
    emit stateChanged();
    emit detailsChanged();
    emit evidenceChanged();
    emit followingChanged();
}

int AskConversationController::turnCount() const { return session_ ? int(session_->turns().size()) : 0; }

const api::AskTurn* AskConversationController::turnById(const QString& turnId) const {
    if (!session_) return nullptr;
    for (const auto& turn : session_->turns())
        if (turn.id == turnId) return &turn;
    return nullptr;
}

QVariantMap AskConversationController::turnAt(int index) const {
    if (!session_ || index < 0 || index >= turnCount()) return {};
    const auto& turns = session_->turns();
    const api::AskTurn& turn = turns[size_t(index)];
    const bool hasAnswer = turn.answer && !turn.answer->isEmpty();
    QVariantList citations;
    for (const auto& citation : turn.citations) citations.push_back(citationMap(citation));
    QVariantList attachments;
    for (const auto& attachment : turn.attachments) attachments.push_back(attachmentMap(attachment));
    QVariantList actions;
    for (const auto& action : turn.actions)
        if (isShownKind(action.rawKind)) actions.push_back(actionMap(action));
    return {{QStringLiteral("id"), turn.id},
            {QStringLiteral("question"), turn.question},
            {QStringLiteral("answer"), turn.answer.value_or(QString())},
            {QStringLiteral("hasAnswer"), hasAnswer},
            {QStringLiteral("answered"), turn.status == api::AskTurn::Status::answered},
            {QStringLiteral("showsError"), !hasAnswer && turn.error.has_value()},
            {QStringLiteral("error"), turn.error.value_or(QString())},
            {QStringLiteral("scopeChanged"), index >= 1 && !(turn.scopeSnapshot == turns[size_t(index) - 1].scopeSnapshot)},
            {QStringLiteral("lookedThrough"), core::strings::format("mac.chat.looked_through", qint64(turn.coverage.searched))},
            {QStringLiteral("coverage"), velto::ask::summary(turn.coverage)},
            {QStringLiteral("expanded"), details_.contains(turn.id)},
            {QStringLiteral("fallback"), turn.model.fallbackMessage.value_or(QString())},
            {QStringLiteral("modelLabel"), turn.model.modelLabel.value_or(QString())},
            {QStringLiteral("citations"), citations},
            {QStringLiteral("sourcesLabel"), core::strings::format("mac.chat.sources", qint64(turn.citations.size()))},
            {QStringLiteral("attachments"), attachments},
            {QStringLiteral("actions"), actions}};
}

bool AskConversationController::asking() const { return session_ && session_->stateKind() == StateKind::asking; }
bool AskConversationController::showsPending() const { return session_ && session_->hasPendingQuestion(); }
QString AskConversationController::pendingQuestion() const { return session_ ? session_->pendingQuestionText() : QString(); }

QVariantList AskConversationController::pendingAttachments() const {
    QVariantList out;
    if (session_)
        for (const auto& attachment : session_->pendingAttachments()) out.push_back(attachmentMap(attachment));
    return out;
}

bool AskConversationController::showsThinking() const { return showsPending() && session_->partial().isEmpty() && asking(); }

QString AskConversationController::pendingFallback() const {
    if (!session_ || !session_->answeringModel()) return {};
    return session_->answeringModel()->fallbackMessage.value_or(QString());
}

bool AskConversationController::showsPendingStopped() const {
    return showsPending() && session_->stateKind() == StateKind::stopped;
}

bool AskConversationController::showsStoppedRow() const {
    return session_ && session_->stateKind() == StateKind::stopped && !session_->hasPendingQuestion();
}

QString AskConversationController::stoppedQuestion() const {
    if (!session_ || session_->stateKind() != StateKind::stopped) return {};
    if (session_->pendingQuestion()) return *session_->pendingQuestion();
    if (session_->lastQuickActionQuestion()) return *session_->lastQuickActionQuestion();
    return session_->draft();
}

bool AskConversationController::showsFailure() const { return session_ && session_->stateKind() == StateKind::failed; }

QString AskConversationController::failureMessage() const { return showsFailure() ? session_->stateMessage() : QString(); }

bool AskConversationController::showsFailureMessage() const {
    if (!showsFailure()) return false;
    const auto& turns = session_->turns();
    return turns.empty() || turns.back().error != std::optional<QString>(session_->stateMessage());
}

QString AskConversationController::failureQuestion() const {
    if (!showsFailure()) return {};
    if (session_->lastQuickActionQuestion()) return *session_->lastQuickActionQuestion();
    if (!session_->draft().isEmpty()) return session_->draft();
    const auto& turns = session_->turns();
    if (!turns.empty() && turns.back().status == api::AskTurn::Status::failed) return turns.back().question;
    return {};
}

void AskConversationController::toggleDetails(const QString& turnId) {
    if (!details_.removeOne(turnId)) details_.push_back(turnId);
    ++revision_;
    emit detailsChanged();
    emit turnsChanged();
}

void AskConversationController::setShowsEvidence(bool shows) {
    if (shows == showsEvidence_) return;
    showsEvidence_ = shows;
    emit evidenceChanged();
}

bool AskConversationController::sourcesOpen() const {
    return showsEvidence_ && evidenceAnchor_ && evidenceAnchor_->startsWith(sourcesPrefix);
}

QString AskConversationController::evidenceTurn() const {
    if (!showsEvidence_ || !evidenceAnchor_) return {};
    return evidenceAnchor_->startsWith(sourcesPrefix) ? evidenceAnchor_->mid(sourcesPrefix.size()) : *evidenceAnchor_;
}

QVariantMap AskConversationController::source() const { return source_ ? citationMap(*source_) : QVariantMap(); }

QVariantMap AskConversationController::preview() const {
    if (!showsEvidence_ || !evidenceAnchor_ || evidenceAnchor_->startsWith(sourcesPrefix)) return {};
    const auto found = previews_.constFind(*evidenceAnchor_);
    return found == previews_.cend() ? QVariantMap() : citationMap(*found);
}

bool AskConversationController::openLink(const QString& turnId, const QString& link) {
    const api::AskTurn* turn = turnById(turnId);
    if (!turn) return false;
    const auto index = velto::ask::citationForLink(link, turn->citations);
    if (!index) return false;
    previews_.insert(turnId, turn->citations[*index]);
    evidenceAnchor_ = turnId;
    showsEvidence_ = true;
    emit evidenceChanged();
    return true;
}

bool AskConversationController::linkOpens(const QString& turnId, const QString& link) const {
    const api::AskTurn* turn = turnById(turnId);
    return turn && velto::ask::citationForLink(link, turn->citations).has_value();
}

void AskConversationController::openSources(const QString& turnId) {
    evidenceAnchor_ = sourcesPrefix + turnId;
    source_.reset();
    showsEvidence_ = true;
    emit evidenceChanged();
}

void AskConversationController::showSource(int index) {
    if (!sourcesOpen()) return;
    const api::AskTurn* turn = turnById(evidenceTurn());
    if (!turn || index < 0 || size_t(index) >= turn->citations.size()) return;
    source_ = turn->citations[size_t(index)];
    emit evidenceChanged();
}

void AskConversationController::closeSource() {
    showsEvidence_ = false;
    source_.reset();
    emit evidenceChanged();
}

QVariantMap AskConversationController::takeCitationToOpen(const QVariantMap& citation) {
    closeSource();
    return citation;
}

bool AskConversationController::copyAnswer(int index) {
    if (!session_ || index < 0 || index >= turnCount()) return false;
    const auto& answer = session_->turns()[size_t(index)].answer;
    if (!answer || answer->isEmpty()) return false;
    return ui::kit::copyPlainText(clipboard_ ? *clipboard_ : ui::kit::SystemClipboard::shared(), *answer);
}

void AskConversationController::setFollowing(bool follows, bool scrolling) {
    if (follows == followsLatest_ && scrolling == userIsScrolling_) return;
    followsLatest_ = follows;
    userIsScrolling_ = scrolling;
    emit followingChanged();
}

void AskConversationController::scrollPhaseChanged(ScrollPhase phase, double distance) {
    const bool wasScrolling = userIsScrolling_;
    const bool scrolling = phase == ScrollPhase::Tracking || phase == ScrollPhase::Interacting ||
                           phase == ScrollPhase::Decelerating;
    nearBottom_ = distance < followDistance;
    bool follows = followsLatest_;
    if (scrolling || (wasScrolling && phase == ScrollPhase::Idle)) follows = nearBottom_;
    setFollowing(follows, scrolling);
}

void AskConversationController::distanceChanged(double distance) {
    const bool near = distance < followDistance;
    if (near == nearBottom_) return;
    nearBottom_ = near;
    if (userIsScrolling_) setFollowing(near, true);
}

void AskConversationController::pendingQuestionChanged() {
    if (session_ && session_->hasPendingQuestion()) {
        setFollowing(true, userIsScrolling_);
        emit scrollToLatest();
    }
    emit stateChanged();
}

}  // namespace velto::ask::views
