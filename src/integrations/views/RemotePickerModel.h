#pragma once
// One remote option picker: the chosen options as chips, the toggle that opens the inline panel,
// and the panel's search, paged results, show more, failure and retry. Everything it fetches goes
// through the host's search function and everything it chooses is handed to the host as the new
// value (valueEdited); it saves nothing itself.
//
// A lookup runs whenever the panel is shown and whenever its key (query, reload key, attempt)
// changes while it is shown: it clears the results, waits 0.3 s on the clock, then searches the
// first page. QCoro tasks cannot be cancelled, so each step checks the lookup's generation and a
// stale page is dropped; so is a show-more page that arrives after a newer lookup began.
#include "core/Clock.h"
#include "core/Generation.h"
#include "integrations/IntegrationSettings.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::integrations::views {

using velto::integrations::IntegrationOptionsPage;
using velto::integrations::IntegrationRemoteOption;
using velto::integrations::IntegrationSettingValue;

class RemotePickerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY changed)
    Q_PROPERTY(bool moreFailed READ moreFailed NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(int attempt READ attempt NOTIFY changed)
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY changed)
    Q_PROPERTY(QString toggleAccessibleName READ toggleAccessibleName NOTIFY changed)
    Q_PROPERTY(QString moreTitle READ moreTitle NOTIFY changed)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool isMulti READ isMulti CONSTANT)
    Q_PROPERTY(bool chipsRemovable READ chipsRemovable CONSTANT)
    Q_PROPERTY(QString retryAccessibleName READ retryAccessibleName CONSTANT)
    // The chosen options and the loaded results for the views: one map per option with its id,
    // label and url.
    Q_PROPERTY(QVariantList chips READ chipRows NOTIFY changed)
    Q_PROPERTY(QVariantList options READ resultRows NOTIFY changed)

public:
    using Search = std::function<QCoro::Task<std::optional<IntegrationOptionsPage>>(QString query, std::optional<QString> cursor)>;

    // The key of a lookup; a change while the panel is shown starts a new one.
    struct Lookup {
        QString query;
        QString reloadKey;
        int attempt = 0;
        bool operator==(const Lookup&) const = default;
    };

    struct Inputs {
        QString label;
        bool isMulti = false;
        bool clearable = false;
        IntegrationSettingValue value;
        QString reloadKey;
        bool open = false;
    };

    RemotePickerModel(core::Clock& clock, Search search, Inputs inputs, QObject* parent = nullptr);

    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    [[nodiscard]] bool panelShown() const { return open_ && enabled_; }
    [[nodiscard]] const QString& query() const { return query_; }
    [[nodiscard]] const std::optional<std::vector<IntegrationRemoteOption>>& results() const { return results_; }
    [[nodiscard]] const std::optional<QString>& nextCursor() const { return nextCursor_; }
    [[nodiscard]] bool isLoading() const { return !results_ && !failed_; }
    [[nodiscard]] bool isLoaded() const { return results_.has_value(); }
    [[nodiscard]] bool hasFailed() const { return failed_; }
    [[nodiscard]] bool moreFailed() const { return moreFailed_; }
    [[nodiscard]] bool isLoadingMore() const { return loadingMore_; }
    [[nodiscard]] bool hasMore() const { return nextCursor_.has_value(); }
    [[nodiscard]] int attempt() const { return attempt_; }
    [[nodiscard]] Lookup lookup() const { return {query_, reloadKey_, attempt_}; }
    [[nodiscard]] const IntegrationSettingValue& value() const { return value_; }
    [[nodiscard]] std::vector<IntegrationRemoteOption> chosen() const { return value_.remoteOptions(); }
    // The chips get a remove button.
    [[nodiscard]] bool chipsRemovable() const { return isMulti_ || clearable_; }
    [[nodiscard]] QString toggleTitle() const;
    [[nodiscard]] QString toggleAccessibleName() const;
    [[nodiscard]] QString moreTitle() const;
    [[nodiscard]] const QString& label() const { return label_; }
    [[nodiscard]] bool isMulti() const { return isMulti_; }
    [[nodiscard]] QString retryAccessibleName() const;
    [[nodiscard]] QVariantList chipRows() const;
    [[nodiscard]] QVariantList resultRows() const;
    // The remove button's accessibility label of the chip at the position.
    Q_INVOKABLE QString removeAccessibleName(int index) const;

    void setOpen(bool open);
    void setEnabled(bool enabled);
    void setQuery(const QString& query);
    void setReloadKey(const QString& key);
    // The host's value changed (not an edit of this picker).
    void setValue(IntegrationSettingValue value);

    Q_INVOKABLE void toggle() { setOpen(!open_); }
    Q_INVOKABLE void retry();
    Q_INVOKABLE void showMore();
    void choose(const IntegrationRemoteOption& option);
    void remove(const IntegrationRemoteOption& option);
    Q_INVOKABLE void chooseResult(int row);
    Q_INVOKABLE void removeChip(int index);

signals:
    void changed();
    // The picker's own edit: the host stores it in its binding.
    void valueEdited(const velto::integrations::IntegrationSettingValue& value);

private:
    void keyMaybeChanged(const Lookup& before, bool wasShown);
    void startLookup();
    void edit(IntegrationSettingValue value);
    static QCoro::Task<> runLookup(QPointer<RemotePickerModel> self, core::Generation::Token token);
    static QCoro::Task<> runShowMore(QPointer<RemotePickerModel> self, core::Generation::Token token);

    core::Clock& clock_;
    Search search_;
    QString label_;
    bool isMulti_;
    bool clearable_;
    IntegrationSettingValue value_;
    QString reloadKey_;
    bool open_;
    bool enabled_ = true;
    QString query_;
    std::optional<std::vector<IntegrationRemoteOption>> results_;
    std::optional<QString> nextCursor_;
    bool loadingMore_ = false;
    bool failed_ = false;
    bool moreFailed_ = false;
    int attempt_ = 0;
    core::Generation lookups_;
};

}  // namespace velto::integrations::views
