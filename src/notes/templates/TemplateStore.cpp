#include "notes/templates/TemplateStore.h"
#include "api/NoteClient.h"

#include "api/APIError.h"
#include "core/AppStrings.h"
#include "core/Logging.h"

#include <QPointer>

VELTO_LOGGING_CATEGORY(lcTemplates, "velto.templates")

namespace velto::notes::templates {

namespace {
using Failure = QString (*)(const QString&);
}

TemplateStore::TemplateStore(std::shared_ptr<api::VeltoClient> client, QObject* parent)
    : QObject(parent), client_(std::move(client)), list_(new TemplateListModel(this)) {}

std::optional<NoteTemplate> TemplateStore::templateWithId(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    for (const NoteTemplate& t : templates())
        if (t.id == *id) return t;
    return std::nullopt;
}

QCoro::Task<> TemplateStore::ensureLoaded() {
    if (hasLoaded_) co_return;
    // A load still running for the list before a reset does not count: its answer is dropped.
    if (isLoading_ && generation_.isCurrent(newestLoad_)) co_return;
    auto loading = load();
    co_await loading;
}

QCoro::Task<> TemplateStore::load() {
    const core::Generation::Token token = generation_.advance();
    newestLoad_ = token;
    setLoading(true);
    QPointer<TemplateStore> self(this);
    std::shared_ptr<api::VeltoClient> client = client_;
    std::optional<std::vector<NoteTemplate>> listed;
    std::optional<QString> failure;
    try {
        listed = co_await api::areaOf<api::NoteClient>(client.get())->noteTemplates();
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return;
    if (generation_.isCurrent(token)) {
        if (listed) {
            list_->replace(std::move(*listed));
            setProblem(std::nullopt);
            setLoaded(true);
        } else {
            qCWarning(lcTemplates, "The note templates could not be listed: %s", qUtf8Printable(*failure));
            setProblem(core::AppStrings::templatesErrorLoad(*failure));
        }
    }
    if (token == newestLoad_) setLoading(false);
}

QCoro::Task<std::optional<NoteTemplate>> TemplateStore::create(NoteTemplateDraft draft) {
    QPointer<TemplateStore> self(this);
    std::shared_ptr<api::VeltoClient> client = client_;
    std::optional<NoteTemplate> made;
    std::optional<QString> failure;
    try {
        made = co_await api::areaOf<api::NoteClient>(client.get())->createNoteTemplate(std::move(draft));
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return made;
    if (!made) {
        setProblem(core::AppStrings::templatesErrorSave(*failure));
        co_return std::nullopt;
    }
    setProblem(std::nullopt);
    auto reloading = load();
    co_await reloading;
    co_return made;
}

QCoro::Task<std::optional<NoteTemplate>> TemplateStore::update(NoteTemplate noteTemplate, NoteTemplateDraft draft) {
    QPointer<TemplateStore> self(this);
    std::shared_ptr<api::VeltoClient> client = client_;
    std::optional<NoteTemplate> changed;
    std::optional<QString> failure;
    try {
        changed = co_await api::areaOf<api::NoteClient>(client.get())->updateNoteTemplate(noteTemplate.id, std::move(draft));
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return changed;
    if (!changed) {
        setProblem(core::AppStrings::templatesErrorSave(*failure));
        co_return std::nullopt;
    }
    setProblem(std::nullopt);
    auto reloading = load();
    co_await reloading;
    co_return changed;
}

QCoro::Task<std::optional<NoteTemplate>> TemplateStore::duplicate(NoteTemplate noteTemplate) {
    QPointer<TemplateStore> self(this);
    std::shared_ptr<api::VeltoClient> client = client_;
    std::optional<NoteTemplate> copy;
    std::optional<QString> failure;
    try {
        copy = co_await api::areaOf<api::NoteClient>(client.get())->duplicateNoteTemplate(noteTemplate.id);
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return copy;
    if (!copy) {
        setProblem(core::AppStrings::templatesErrorDuplicate(*failure));
        co_return std::nullopt;
    }
    setProblem(std::nullopt);
    auto reloading = load();
    co_await reloading;
    co_return copy;
}

QCoro::Task<> TemplateStore::remove(NoteTemplate noteTemplate) {
    QPointer<TemplateStore> self(this);
    std::shared_ptr<api::VeltoClient> client = client_;
    std::optional<QString> failure;
    try {
        co_await api::areaOf<api::NoteClient>(client.get())->deleteNoteTemplate(noteTemplate.id);
    } catch (const std::exception& error) {
        failure = api::describeError(error);
    }
    if (!self) co_return;
    if (failure) {
        setProblem(core::AppStrings::templatesErrorDelete(*failure));
        co_return;
    }
    setProblem(std::nullopt);
    auto reloading = load();
    co_await reloading;
}

void TemplateStore::reset() {
    generation_.advance();
    list_->replace({});
    setProblem(std::nullopt);
    setLoaded(false);
}

QVariantMap TemplateStore::templateById(const QString& id) const {
    const auto found = templateWithId(id);
    return found ? TemplateListModel::toMap(*found) : QVariantMap{};
}

void TemplateStore::requestEnsureLoaded() { auto running = ensureLoaded(); }

void TemplateStore::requestLoad() { auto running = load(); }

void TemplateStore::setProblem(std::optional<QString> problem) {
    if (problem_ == problem) return;
    problem_ = std::move(problem);
    emit problemChanged();
}

void TemplateStore::setLoading(bool loading) {
    if (isLoading_ == loading) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void TemplateStore::setLoaded(bool loaded) {
    if (hasLoaded_ == loaded) return;
    hasLoaded_ = loaded;
    emit hasLoadedChanged();
}

}  // namespace velto::notes::templates
