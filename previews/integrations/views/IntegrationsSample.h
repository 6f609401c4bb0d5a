#pragma once
// An integrations page model over the development service's demo catalogue, for the previews and
// the view tests: "empty", "connected" (a second account on the docs integration and one
// integration that cannot be connected), "waiting" (the chat integration connecting) or "problem"
// (the last operation failed). A connect started from it counts and then waits for the browser.
#include "integrations/views/IntegrationsPageModel.h"

#include <QObject>
#include <qqmlintegration.h>

namespace velto::integrations::views {

class IntegrationsSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY setupChanged)
    Q_PROPERTY(velto::integrations::views::IntegrationsPageModel* model READ model CONSTANT)
    Q_PROPERTY(int connects READ connects NOTIFY countsChanged)
    Q_PROPERTY(int cancels READ cancels NOTIFY countsChanged)

public:
    explicit IntegrationsSample(QObject* parent = nullptr);
    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] IntegrationsPageModel* model() const { return model_; }
    [[nodiscard]] int connects() const { return connects_; }
    [[nodiscard]] int cancels() const { return cancels_; }
    // "idle", "connecting" (with the slug) or "failed" (with the message).
    Q_INVOKABLE void setActivity(const QString& kind, const QString& value = {});

signals:
    void setupChanged();
    void countsChanged();

private:
    QString setup_;
    std::vector<IntegrationInfo> catalogue_;
    ConnectActivity activity_;
    int connects_ = 0;
    int cancels_ = 0;
    IntegrationsPageModel* model_ = nullptr;
};

}  // namespace velto::integrations::views
