#pragma once
// A plain sign-in with an e-mailed code over the account store: enter the address, receive the
// code, enter it. The main window shows it while nobody is signed in.
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto::accounts {
class AccountStore;
}

namespace velto::app {

class CodeSignInModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit CodeSignInModel(accounts::AccountStore& accounts, QObject* parent = nullptr);

    [[nodiscard]] QString email() const { return email_; }
    void setEmail(const QString& email);
    [[nodiscard]] bool codeSent() const { return codeSent_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] QString error() const { return error_; }

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verify(const QString& code);
    // Back to the address.
    Q_INVOKABLE void restart();

    QCoro::Task<void> sendCodeTask();
    QCoro::Task<void> verifyTask(QString code);

signals:
    void changed();

private:
    void set(bool busy, QString error);

    accounts::AccountStore& accounts_;
    QString email_;
    bool codeSent_ = false;
    bool busy_ = false;
    QString error_;
};

}  // namespace velto::app
