#include "ui/settings/SettingsPageModel.h"

#include "core/Logging.h"
#include "ui/shell/ShellController.h"

VELTO_LOGGING_CATEGORY(lcSettingsPage, "velto.settings")

namespace velto::ui::settings {

SettingsPageModel::SettingsPageModel(ui::shell::ShellController& shell, core::Clock* clock, QObject* parent)
    : QObject(parent), shell_(shell), clock_(clock ? clock : &core::Clock::system()), shownCategory_(shell.settingsCategory()) {
    connect(&shell_, &ui::shell::ShellController::settingsChanged, this, &SettingsPageModel::settingsChanged);
    connect(&shell_, &ui::shell::ShellController::reduceMotionChanged, this, &SettingsPageModel::reduceMotionChanged);
}

QString SettingsPageModel::category() const { return shell_.settingsCategory(); }

std::optional<links::SettingsCategory> SettingsPageModel::categoryValue() const {
    return links::SettingsCategories::fromRawValue(shell_.settingsCategory());
}

QString SettingsPageModel::title() const {
    const auto shown = categoryValue();
    return shown ? links::SettingsCategories::title(*shown) : QString();
}

int SettingsPageModel::columnMaxWidth() const {
    const auto shown = categoryValue();
    return shown == links::SettingsCategory::templates || shown == links::SettingsCategory::connections ? 760 : 680;
}

void SettingsPageModel::setIntegration(const QString& id) {
    if (id == integration_) return;
    integration_ = id;
    emit integrationChanged();
}

bool SettingsPageModel::showsIntegrationDetail() const {
    return !integration_.isEmpty() && categoryValue() == links::SettingsCategory::connections;
}

bool SettingsPageModel::reduceMotion() const { return shell_.reduceMotion(); }

void SettingsPageModel::appear() {
    appeared_ = true;
    shownCategory_ = shell_.settingsCategory();
    enter();
    const auto focus = shell_.settingsFocus();
    shownFocus_ = focus ? focus->id : QUuid();
    follow();
}

void SettingsPageModel::settingsChanged() {
    const QString nowCategory = shell_.settingsCategory();
    const auto focus = shell_.settingsFocus();
    const QUuid nowFocus = focus ? focus->id : QUuid();
    const bool categoryMoved = nowCategory != shownCategory_;
    const bool focusMoved = nowFocus != shownFocus_;
    shownCategory_ = nowCategory;
    shownFocus_ = nowFocus;
    if (categoryMoved) {
        emit categoryChanged();
        setIntegration(QString());
        if (appeared_) enter();
    }
    if (!appeared_) return;
    if (focusMoved) follow();
    else if (categoryMoved) cutShort();
}

void SettingsPageModel::enter() {
    hasAppeared_ = false;
    emit hasAppearedChanged();
    hasAppeared_ = true;
    ++entrance_;
    emit hasAppearedChanged();
}

void SettingsPageModel::follow() {
    cutShort();
    const auto focus = shell_.settingsFocus();
    if (focus) setIntegration(QString());
    if (!focus || links::SettingsAnchors::category(focus->anchor) != categoryValue()) return;
    sequence_ = Sequence{focus->anchor};
    auto running = run(QPointer<SettingsPageModel>(this), clock_, generation_);
}

void SettingsPageModel::cutShort() {
    ++generation_;
    if (!sequence_) return;
    const Sequence cut = *sequence_;
    sequence_.reset();
    if (!cut.scrolled) scrollAndLight(cut.anchor);
    setHighlighted(std::nullopt);
}

void SettingsPageModel::scrollAndLight(links::SettingsAnchor anchor) {
    lastScroll_ = links::SettingsAnchors::scrollTarget(anchor);
    ++scrolls_;
    qCInfo(lcSettingsPage, "Settings page %s lights %s", qPrintable(category()), qPrintable(links::SettingsAnchors::rawValue(anchor)));
    emit scrollRequested(links::SettingsAnchors::rawValue(*lastScroll_), !reduceMotion());
    setHighlighted(anchor);
}

void SettingsPageModel::setHighlighted(std::optional<links::SettingsAnchor> anchor) {
    if (anchor == highlighted_) return;
    highlighted_ = anchor;
    emit highlightedChanged();
}

QCoro::Task<> SettingsPageModel::run(QPointer<SettingsPageModel> self, core::Clock* clock, quint64 generation) {
    auto pause = clock->sleep(scrollDelay);
    co_await pause;
    if (!self || self->generation_ != generation || !self->sequence_) co_return;
    self->sequence_->scrolled = true;
    self->scrollAndLight(self->sequence_->anchor);
    auto hold = clock->sleep(highlightTime);
    co_await hold;
    if (!self || self->generation_ != generation) co_return;
    self->sequence_.reset();
    self->setHighlighted(std::nullopt);
}

}  // namespace velto::ui::settings
