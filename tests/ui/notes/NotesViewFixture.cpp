// A template store over the fake service on loopback, for the notes views' tests: seeded with
// templates of every group, its list requests counted, and the environment pointed at it.
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"
#include "notes/templates/TemplateStore.h"
#include "support/FakeServiceClient.h"
#include "ui/QmlFixtures.h"
#include "ui/notes/NotesEnvironment.h"

#include <QObject>
#include <QQmlEngine>
#include <memory>

namespace velto::notes {

class TemplateStoreFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* store READ store CONSTANT)
    Q_PROPERTY(int listRequests READ listRequests NOTIFY requested)

public:
    explicit TemplateStoreFixture(QObject* parent = nullptr) : QObject(parent) {
        fakes::installNoteRoutes(service_.service);
        service_.signIn();
        using nlohmann::json;
        auto tpl = [](const char* id, const char* name, const char* icon, const char* color, json extra) {
            json t = {{"id", id}, {"type", "standard"}, {"name", name}, {"icon", icon}, {"color", color},
                      {"sections", json::array({{{"id", "s1"}, {"title", "Notes"}, {"description", ""}}})}};
            t.update(extra);
            return t;
        };
        service_.service.state["note_templates"] = json::array({
            tpl("tpl_general", "General", "📝", "gray", {{"slug", "general"}, {"category", nullptr}}),
            tpl("tpl_standup", "Standup", "🗓", "teal", {{"category", "team"}}),
            tpl("tpl_sales", "Sales call", "💼", "amber", {{"category", "commercial"}}),
            tpl("tpl_hiring", "Hiring loop", "🧑", "violet", {{"category", "people ops"}}),
        });
        store_ = std::make_unique<TemplateStore>(service_.client);
        connect(&service_.service.http(), &fakes::FakeHttpServer::requestReceived, this, &TemplateStoreFixture::requested);
        NotesEnvironment::shared().setTemplates(store_.get());
    }
    ~TemplateStoreFixture() override {
        if (NotesEnvironment::shared().templates() == store_.get()) NotesEnvironment::shared().setTemplates(nullptr);
    }

    [[nodiscard]] QObject* store() const { return store_.get(); }
    [[nodiscard]] int listRequests() {
        return service_.service.http().count("GET", service_.service.v1(QStringLiteral("note-templates")));
    }

signals:
    void requested();

private:
    test::FakeServiceClient service_;
    std::unique_ptr<TemplateStore> store_;
};

}  // namespace velto::notes

VELTO_QML_FIXTURES(notesViewFixtures) {
    qmlRegisterType<velto::notes::TemplateStoreFixture>("Velto.Notes", 1, 0, "TemplateStoreFixture");
}

#include "NotesViewFixture.moc"
