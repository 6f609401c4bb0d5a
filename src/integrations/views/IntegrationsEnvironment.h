#pragma once
// Where the integrations pages find their model: the application sets the one it built before the
// settings window loads; view tests set theirs.
#include "integrations/views/IntegrationsPageModel.h"
#include "integrations/views/SendToIntegrationModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velto::detection::calendar {
class UpcomingMeetings;
}

namespace velto::integrations {
class Integrations;
}

namespace velto::integrations::views {

class IntegrationsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::integrations::views::IntegrationsPageModel* page READ page NOTIFY pageChanged)

public:
    static IntegrationsEnvironment* create(QQmlEngine*, QJSEngine*);
    static IntegrationsEnvironment& shared();
    [[nodiscard]] IntegrationsPageModel* page() const { return page_; }
    void setPage(IntegrationsPageModel* page);
    // The application's integrations model and upcoming meetings, which each connection's page
    // works through; none in previews and view tests, which build their pages' models themselves.
    void setModels(Integrations* integrations, detection::calendar::UpcomingMeetings* upcoming);
    [[nodiscard]] Integrations* integrations() const { return integrations_; }
    [[nodiscard]] detection::calendar::UpcomingMeetings* upcoming() const { return upcoming_; }
    // The icon and group title of a category, whether a slug has its brand mark.
    Q_INVOKABLE static QString categoryIcon(const QString& category);
    Q_INVOKABLE static bool hasLogo(const QString& slug);
    // The brand mark's image of a slug with a logo, when the application carries the file; else "".
    Q_INVOKABLE static QString brandSource(const QString& slug);

    // Where the send-to sheet's settings link leads: the application brings the settings page
    // (category, anchor) forward.
    void setOpenSettings(std::function<void(const QString& category, const QString& anchor)> open);
    [[nodiscard]] const std::function<void(const QString&, const QString&)>& openSettings() const { return openSettings_; }
    // A send-to sheet over the application's integrations model, owned by `owner` (the sheet's
    // view); none when the application gave no model.
    Q_INVOKABLE velto::integrations::views::SendToIntegrationModel* sendRecap(const QString& meetingId, QObject* owner);
    Q_INVOKABLE velto::integrations::views::SendToIntegrationModel* sendText(const QString& text, QObject* owner);

signals:
    void pageChanged();

private:
    explicit IntegrationsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<IntegrationsPageModel> page_;
    QPointer<Integrations> integrations_;
    QPointer<detection::calendar::UpcomingMeetings> upcoming_;
    std::function<void(const QString&, const QString&)> openSettings_;
    [[nodiscard]] velto::integrations::views::SendToIntegrationModel* sendSheet(
        velto::integrations::views::SendToIntegrationModel::Content content, QObject* owner);
};

}  // namespace velto::integrations::views
