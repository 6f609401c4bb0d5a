#pragma once
// A connection's page over a sample catalogue, for the previews and the view tests. `setup` picks
// the connection: "working" (two accounts of a chat integration with features, settings sections
// and how-used lines), "broken" (a calendar that needs reconnecting), "unmanaged" (one the user
// may not manage) or "unavailable" (an integration that cannot be used now). The actions count
// what they would send and change nothing.
#include "integrations/views/IntegrationDetail.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace velto::integrations::views {

class IntegrationDetailSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY modelChanged)
    Q_PROPERTY(QString connectionId READ connectionId NOTIFY modelChanged)
    Q_PROPERTY(velto::integrations::views::IntegrationDetailModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(int reconnects READ reconnects NOTIFY countsChanged)
    Q_PROPERTY(int disconnects READ disconnects NOTIFY countsChanged)
    Q_PROPERTY(int refreshes READ refreshes NOTIFY countsChanged)
    // The last pause sent: "<connection>:<paused>" or "<connection>:<paused>:<feature>".
    Q_PROPERTY(QString lastPause READ lastPause NOTIFY countsChanged)

public:
    explicit IntegrationDetailSample(QObject* parent = nullptr);
    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] QString connectionId() const;
    [[nodiscard]] IntegrationDetailModel* model() const { return model_; }
    [[nodiscard]] int reconnects() const { return reconnects_; }
    [[nodiscard]] int disconnects() const { return disconnects_; }
    [[nodiscard]] int refreshes() const { return refreshes_; }
    [[nodiscard]] const QString& lastPause() const { return lastPause_; }
    // The sample catalogue (every setup's integration).
    static std::vector<IntegrationInfo> catalogue();

signals:
    void modelChanged();
    void countsChanged();

private:
    void rebuild();

    QString setup_ = QStringLiteral("working");
    QPointer<IntegrationDetailModel> model_;
    int reconnects_ = 0;
    int disconnects_ = 0;
    int refreshes_ = 0;
    QString lastPause_;
};

}  // namespace velto::integrations::views
