#pragma once
// A template store over the development service's demo templates, for the previews: the fake
// service (tests/fakes), seeded with the development seed and signed in as the demo user, answers
// the store's list as the demo user sees it ("seed"), with no templates ("empty"), with a failure
// ("problem") or never ("loading"). Changes (create, update, duplicate, delete) fail with a
// service error, or are held unanswered while `holdsChanges`.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::api {
class VeltoClient;
}
namespace velto::fakes {
class FakeVeltoService;
}

namespace velto::notes::templates {
class TemplateStore;
}  // namespace velto::notes::templates

namespace velto::notes::views {


class TemplatesSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY setupChanged)
    Q_PROPERTY(bool holdsChanges READ holdsChanges WRITE setHoldsChanges NOTIFY setupChanged)
    Q_PROPERTY(QObject* store READ storeObject CONSTANT)

public:
    explicit TemplatesSample(QObject* parent = nullptr);
    ~TemplatesSample() override;

    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] bool holdsChanges() const { return holdsChanges_; }
    void setHoldsChanges(bool holds);
    [[nodiscard]] templates::TemplateStore* store() const { return store_.get(); }
    [[nodiscard]] QObject* storeObject() const;

    // Makes this store the one the notes views find (and takes it back when the sample goes).
    Q_INVOKABLE void install();
    // Loads the list now and returns when it has (for the settings fixture).
    void loadNow();

signals:
    void setupChanged();

private:
    QString setup_ = QStringLiteral("seed");
    bool holdsChanges_ = false;
    std::unique_ptr<fakes::FakeVeltoService> service_;
    std::shared_ptr<api::VeltoClient> client_;
    std::unique_ptr<templates::TemplateStore> store_;
};

}  // namespace velto::notes::views
