#include "integrations/views/RemotePickerModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace velto::integrations::views {

RemotePickerModel::RemotePickerModel(core::Clock& clock, Search search, Inputs inputs, QObject* parent)
    : QObject(parent), clock_(clock), search_(std::move(search)), label_(std::move(inputs.label)), isMulti_(inputs.isMulti),
      clearable_(inputs.clearable), value_(std::move(inputs.value)), reloadKey_(std::move(inputs.reloadKey)), open_(inputs.open) {
    if (panelShown()) startLookup();
}

QString RemotePickerModel::toggleTitle() const {
    if (open_) return core::strings::text("common.done");
    if (!chosen().empty() && !isMulti_) return core::strings::text("mac.settings.remote_picker.change");
    return core::strings::text("mac.settings.remote_picker.choose");
}

QString RemotePickerModel::toggleAccessibleName() const {
    return open_ ? core::AppStrings::settingsRemotePickerDoneA11y(label_) : core::AppStrings::settingsRemotePickerChooseA11y(label_);
}

QString RemotePickerModel::moreTitle() const {
    if (loadingMore_) return core::strings::text("common.loading");
    if (moreFailed_) return core::strings::text("mac.settings.remote_picker.more_failed");
    return core::strings::text("mac.settings.remote_picker.show_more");
}

QString RemotePickerModel::retryAccessibleName() const { return core::AppStrings::settingsRemotePickerRetryA11y(label_); }

QString RemotePickerModel::removeAccessibleName(int index) const {
    const auto options = chosen();
    if (index < 0 || size_t(index) >= options.size()) return {};
    return core::AppStrings::settingsRemotePickerRemoveA11y(options[size_t(index)].label);
}

namespace {
QVariantList rowsOf(const std::vector<IntegrationRemoteOption>& options) {
    QVariantList out;
    for (const auto& option : options)
        out << QVariantMap{{QStringLiteral("id"), option.id},
                           {QStringLiteral("label"), option.label},
                           {QStringLiteral("url"), option.url ? option.url->toString() : QString()}};
    return out;
}
}  // namespace

QVariantList RemotePickerModel::chipRows() const { return rowsOf(chosen()); }
QVariantList RemotePickerModel::resultRows() const { return results_ ? rowsOf(*results_) : QVariantList{}; }

void RemotePickerModel::setOpen(bool open) {
    if (open == open_) return;
    const bool wasShown = panelShown();
    open_ = open;
    keyMaybeChanged(lookup(), wasShown);
    emit changed();
}

void RemotePickerModel::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    const bool wasShown = panelShown();
    enabled_ = enabled;
    keyMaybeChanged(lookup(), wasShown);
    emit changed();
}

void RemotePickerModel::setQuery(const QString& query) {
    if (query == query_) return;
    const auto before = lookup();
    query_ = query;
    keyMaybeChanged(before, panelShown());
    emit changed();
}

void RemotePickerModel::setReloadKey(const QString& key) {
    if (key == reloadKey_) return;
    const auto before = lookup();
    reloadKey_ = key;
    keyMaybeChanged(before, panelShown());
    emit changed();
}

void RemotePickerModel::retry() {
    const auto before = lookup();
    ++attempt_;
    keyMaybeChanged(before, panelShown());
    emit changed();
}

void RemotePickerModel::setValue(IntegrationSettingValue value) {
    if (value == value_) return;
    value_ = std::move(value);
    emit changed();
}

// The panel appearing starts a lookup, a changed key while it stays shown restarts it, and the
// panel going away leaves any running one stale.
void RemotePickerModel::keyMaybeChanged(const Lookup& before, bool wasShown) {
    if (!panelShown()) {
        if (wasShown) lookups_.advance();
        return;
    }
    if (!wasShown || before != lookup()) startLookup();
}

void RemotePickerModel::startLookup() {
    const auto token = lookups_.advance();
    results_.reset();
    nextCursor_.reset();
    failed_ = false;
    moreFailed_ = false;
    auto running = runLookup(QPointer<RemotePickerModel>(this), token);
}

QCoro::Task<> RemotePickerModel::runLookup(QPointer<RemotePickerModel> self, core::Generation::Token token) {
    auto waiting = self->clock_.sleep(300ms);
    co_await waiting;
    if (!self || !self->lookups_.isCurrent(token)) co_return;
    auto searching = self->search_(self->query_, std::nullopt);
    auto page = co_await searching;
    if (!self || !self->lookups_.isCurrent(token)) co_return;
    if (page) {
        self->results_ = std::move(page->options);
        self->nextCursor_ = std::move(page->nextCursor);
    } else {
        self->failed_ = true;
    }
    emit self->changed();
}

void RemotePickerModel::showMore() {
    if (!nextCursor_ || loadingMore_) return;
    loadingMore_ = true;
    emit changed();
    auto running = runShowMore(QPointer<RemotePickerModel>(this), lookups_.current());
}

QCoro::Task<> RemotePickerModel::runShowMore(QPointer<RemotePickerModel> self, core::Generation::Token token) {
    auto searching = self->search_(self->query_, self->nextCursor_);
    auto page = co_await searching;
    if (!self) co_return;
    // A page of an older lookup would mix another query's options into these results.
    if (self->lookups_.isCurrent(token)) {
        if (page) {
            auto rows = self->results_.value_or(std::vector<IntegrationRemoteOption>{});
            rows.insert(rows.end(), page->options.begin(), page->options.end());
            self->results_ = std::move(rows);
            self->nextCursor_ = std::move(page->nextCursor);
            self->moreFailed_ = false;
        } else {
            self->moreFailed_ = true;
        }
    }
    self->loadingMore_ = false;
    emit self->changed();
}

void RemotePickerModel::edit(IntegrationSettingValue value) {
    value_ = value;
    emit valueEdited(value);
    emit changed();
}

void RemotePickerModel::choose(const IntegrationRemoteOption& option) {
    if (!isMulti_) {
        edit(IntegrationSettingValue::option(option));
        setOpen(false);
        return;
    }
    auto options = chosen();
    if (std::find(options.begin(), options.end(), option) != options.end()) return;
    options.push_back(option);
    edit(IntegrationSettingValue::options(std::move(options)));
}

void RemotePickerModel::remove(const IntegrationRemoteOption& option) {
    if (!isMulti_) {
        edit(IntegrationSettingValue::none());
        return;
    }
    auto options = chosen();
    options.erase(std::remove(options.begin(), options.end(), option), options.end());
    edit(IntegrationSettingValue::options(std::move(options)));
}

void RemotePickerModel::chooseResult(int row) {
    if (results_ && row >= 0 && size_t(row) < results_->size()) choose((*results_)[size_t(row)]);
}

void RemotePickerModel::removeChip(int index) {
    const auto options = chosen();
    if (index >= 0 && size_t(index) < options.size()) remove(options[size_t(index)]);
}

}  // namespace velto::integrations::views
