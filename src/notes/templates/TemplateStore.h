#pragma once
// TemplateStore: the application's in-memory copy of the note templates the service offers the
// signed-in user, in the service's order. Nothing is edited locally: every successful change is
// followed by a whole reload, so the list is always the one the service returned last. Failures
// never reach the caller as errors; they are texts in `problem`.
//
// Loads may overlap (a direct load, the reload after a change, a first load from a view). Each
// takes a generation: its result is applied only when neither a reset nor a newer load began
// after it, and `isLoading` turns false when the newest load ends. So a load begun for the
// previous organisation never writes its list after the account follower's reset, and an older
// load ending late never brings back a template a newer one no longer lists.
//
// One object for the process, on the main thread; every property notifies only on a change.
#include "api/NoteTemplateRecords.h"
#include "core/Generation.h"
#include "notes/templates/TemplateListModel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::notes::templates {

using api::NoteTemplate;
using api::NoteTemplateDraft;

class TemplateStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one store")
    Q_PROPERTY(velto::notes::templates::TemplateListModel* templates READ templatesModel CONSTANT)
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)

public:
    explicit TemplateStore(std::shared_ptr<api::VeltoClient> client, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<NoteTemplate>& templates() const { return list_->templates(); }
    [[nodiscard]] TemplateListModel* templatesModel() const { return list_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] bool hasProblem() const { return problem_.has_value(); }
    [[nodiscard]] bool isLoading() const { return isLoading_; }
    [[nodiscard]] bool hasLoaded() const { return hasLoaded_; }

    // The first template with this id, in list order; none for no id. Never loads.
    [[nodiscard]] std::optional<NoteTemplate> templateWithId(const std::optional<QString>& id) const;

    // Loads unless a load has succeeded or one is running (then returns at once).
    QCoro::Task<> ensureLoaded();
    // Fetches the list from the service, whatever runs already.
    QCoro::Task<> load();
    // Each calls the service and, on success, clears the problem and reloads; it returns the
    // template the service answered (none on failure, with no reload and the list untouched).
    QCoro::Task<std::optional<NoteTemplate>> create(NoteTemplateDraft draft);
    QCoro::Task<std::optional<NoteTemplate>> update(NoteTemplate noteTemplate, NoteTemplateDraft draft);
    QCoro::Task<std::optional<NoteTemplate>> duplicate(NoteTemplate noteTemplate);
    QCoro::Task<> remove(NoteTemplate noteTemplate);

    // The account follower's reset: an empty list, no problem, not loaded; `isLoading` is left
    // alone. A load still under way when it happens changes nothing when it ends.
    void reset();

    // The same for views: the template as a map (TemplateListModel::toMap), empty for none.
    Q_INVOKABLE QVariantMap templateById(const QString& id) const;
    Q_INVOKABLE void requestEnsureLoaded();
    Q_INVOKABLE void requestLoad();

signals:
    void problemChanged();
    void isLoadingChanged();
    void hasLoadedChanged();

private:
    void setProblem(std::optional<QString> problem);
    void setLoading(bool loading);
    void setLoaded(bool loaded);

    std::shared_ptr<api::VeltoClient> client_;
    TemplateListModel* list_;
    std::optional<QString> problem_;
    bool isLoading_ = false;
    bool hasLoaded_ = false;
    // Advanced by every load and every reset: a load's result applies only while its token is
    // current. The newest load's token decides when `isLoading` turns false.
    core::Generation generation_;
    core::Generation::Token newestLoad_ = 0;
};

}  // namespace velto::notes::templates
