#pragma once
// Where the home page finds its model: the application sets the one it built before the main
// window loads; previews and view tests pass theirs to the page directly.
#include "ui/home/HomeModel.h"
#include "ui/signin/VerificationReminderHost.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::ui::home {

class HomeEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::home::HomeModel* model READ model NOTIFY modelChanged)
    // The sign-in module's keeper of the e-mail verification reminder.
    Q_PROPERTY(velto::ui::signin::VerificationReminderHost* verificationHost READ verificationHost NOTIFY verificationHostChanged)

public:
    static HomeEnvironment* create(QQmlEngine*, QJSEngine*);
    static HomeEnvironment& shared();
    [[nodiscard]] HomeModel* model() const { return model_; }
    void setModel(HomeModel* model);
    [[nodiscard]] signin::VerificationReminderHost* verificationHost() const { return verificationHost_; }
    void setVerificationHost(signin::VerificationReminderHost* host);

signals:
    void modelChanged();
    void verificationHostChanged();

private:
    explicit HomeEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<HomeModel> model_;
    QPointer<signin::VerificationReminderHost> verificationHost_;
};

}  // namespace velto::ui::home
