#pragma once
// The account settings page: who is signed in, the name editor sheet, signing out of this account
// and deleting it after a confirmation, over the account store's operations. The page's flags live
// here, not in the views: the operations run to their end when the page or the sheet goes away, and
// their last steps then write only this model. Nothing that ends the session starts while the
// recorder is busy; deleting the account is not held back by a meeting. Main thread only.
#include "ui/settings/AccountSettingsPorts.h"
#include "ui/settings/OtherAccountsModel.h"
#include "ui/settings/PasskeysSettingsModel.h"
#include "ui/shell/SidebarPorts.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <memory>

namespace velto::ui::settings {

// The monogram of the signed-in person.
struct AccountMonogramAvatar {
    // The first user-perceived character of the first and of the last word (words split at every
    // white-space character), upper-cased; one word gives its first character, none gives "?".
    static QString initials(const QString& name);
    // The first user-perceived character of the name, upper-cased; empty for an empty name.
    static QString firstCharacter(const QString& name);
};

// The sheet that edits the first and last name. It starts from the user's names each time it
// opens; a save sends both trimmed of white space and line breaks, closes the sheet on success and
// keeps the input with the failure text otherwise.
class AccountNameEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account settings model")
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(int focusedField READ focusedFieldValue WRITE setFocusedFieldValue NOTIFY focusedFieldChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY savingChanged)

public:
    enum Field { NoField, First, Last };
    Q_ENUM(Field)

    explicit AccountNameEditorModel(AccountSettingsPort& port, QObject* parent = nullptr);

    [[nodiscard]] QString firstName() const { return firstName_; }
    [[nodiscard]] QString lastName() const { return lastName_; }
    // Both ignored while a save runs (the fields are disabled then).
    void setFirstName(const QString& text);
    void setLastName(const QString& text);
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] QString failure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    // The first name, trimmed of white space and line breaks, is not empty, and no save runs.
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] std::optional<Field> focusedField() const { return focused_; }
    [[nodiscard]] int focusedFieldValue() const { return focused_.value_or(NoField); }
    void setFocusedFieldValue(int field);
    [[nodiscard]] QString saveText() const;

    // The sheet opens for the user: the fields start from the user's names, the focus on the first.
    void begin(const accounts::model::AccountState::User& user);
    Q_INVOKABLE void save();
    // The cancel button and Escape: nothing while a save runs.
    Q_INVOKABLE void cancel();

signals:
    void fieldsChanged();
    void savingChanged();
    void failureChanged();
    void canSaveChanged();
    void focusedFieldChanged();
    // The sheet is to close.
    void dismissed();

private:
    static QCoro::Task<void> runSave(QPointer<AccountNameEditorModel> self, int opening, QString first, QString last);
    void setSaving(bool value);
    void setFailure(std::optional<QString> text);

    AccountSettingsPort& port_;
    QString firstName_, lastName_;
    bool saving_ = false;
    std::optional<QString> failure_;
    std::optional<Field> focused_;
    // Counts the sheet's openings; a save answers only the opening that started it.
    int opening_ = 0;
};

class AccountSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application with the account store")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    // The e-mail line: empty when the user has no e-mail.
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(bool editingName READ editingName NOTIFY editingNameChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY confirmingDeleteChanged)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY actionsChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY actionsChanged)
    Q_PROPERTY(QString deleteFailure READ deleteFailure NOTIFY deleteFailureChanged)
    Q_PROPERTY(bool hasDeleteFailure READ hasDeleteFailure NOTIFY deleteFailureChanged)
    Q_PROPERTY(bool recorderBusy READ recorderBusy NOTIFY actionsChanged)
    Q_PROPERTY(bool signOutEnabled READ signOutEnabled NOTIFY actionsChanged)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY actionsChanged)
    Q_PROPERTY(QString signOutText READ signOutText NOTIFY actionsChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY actionsChanged)
    Q_PROPERTY(velto::ui::settings::AccountNameEditorModel* nameEditor READ nameEditor CONSTANT)
    Q_PROPERTY(velto::ui::settings::OtherAccountsModel* otherAccounts READ otherAccounts CONSTANT)
    Q_PROPERTY(velto::ui::settings::PasskeysSettingsModel* passkeys READ passkeys CONSTANT)

public:
    // The recorder is optional: without one nothing is held back.
    AccountSettingsModel(AccountSettingsPort& port, ui::shell::CaptureRecorder* recorder, QObject* parent = nullptr);
    ~AccountSettingsModel() override;

    [[nodiscard]] bool signedIn() const { return user_.has_value(); }
    [[nodiscard]] QString displayName() const { return user_ ? user_->displayName() : QString(); }
    [[nodiscard]] QString email() const { return user_ ? user_->email.value_or(QString()) : QString(); }
    [[nodiscard]] QString initials() const { return AccountMonogramAvatar::initials(displayName()); }
    [[nodiscard]] bool editingName() const { return editingName_; }
    [[nodiscard]] bool confirmingDelete() const { return confirmingDelete_; }
    [[nodiscard]] bool signingOut() const { return signingOut_; }
    [[nodiscard]] bool deleting() const { return deleting_; }
    [[nodiscard]] QString deleteFailure() const { return deleteFailure_.value_or(QString()); }
    [[nodiscard]] bool hasDeleteFailure() const { return deleteFailure_.has_value(); }
    [[nodiscard]] bool recorderBusy() const { return recorder_ && recorder_->isBusy(); }
    [[nodiscard]] bool signOutEnabled() const { return !signingOut_ && !deleting_ && !recorderBusy(); }
    [[nodiscard]] bool deleteEnabled() const { return !signingOut_ && !deleting_; }
    [[nodiscard]] QString signOutText() const;
    [[nodiscard]] QString deleteText() const;
    [[nodiscard]] AccountNameEditorModel* nameEditor() const { return editor_.get(); }
    [[nodiscard]] OtherAccountsModel* otherAccounts() const { return others_.get(); }
    [[nodiscard]] PasskeysSettingsModel* passkeys() const { return passkeys_.get(); }

    // Opens the name editor from the signed-in user's names.
    Q_INVOKABLE void editName();
    // The sheet closed, in any way.
    Q_INVOKABLE void nameEditorClosed();
    Q_INVOKABLE void signOut();
    // The delete button: clears the earlier failure and asks for confirmation.
    Q_INVOKABLE void askToDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

signals:
    void userChanged();
    void editingNameChanged();
    void confirmingDeleteChanged();
    void actionsChanged();
    void deleteFailureChanged();

private:
    static QCoro::Task<void> runSignOut(QPointer<AccountSettingsModel> self, AccountSettingsPort* port);
    static QCoro::Task<void> runDelete(QPointer<AccountSettingsModel> self, AccountSettingsPort* port);
    void followUser();
    void setEditingName(bool value);
    void setConfirmingDelete(bool value);
    void setDeleteFailure(std::optional<QString> text);
    void actionsMoved();

    AccountSettingsPort& port_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    std::optional<accounts::model::AccountState::User> user_;
    bool editingName_ = false;
    bool confirmingDelete_ = false;
    bool signingOut_ = false;
    bool deleting_ = false;
    std::optional<QString> deleteFailure_;
    std::unique_ptr<AccountNameEditorModel> editor_;
    std::unique_ptr<OtherAccountsModel> others_;
    std::unique_ptr<PasskeysSettingsModel> passkeys_;
};

// Where the account page's views find their model: the application sets it before the main window
// loads; previews and view tests set theirs.
class AccountSettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::settings::AccountSettingsModel* account READ account NOTIFY accountChanged)

public:
    static AccountSettingsEnvironment* create(QQmlEngine*, QJSEngine*);
    static AccountSettingsEnvironment& shared();
    [[nodiscard]] AccountSettingsModel* account() const { return account_; }
    void setAccount(AccountSettingsModel* model);

    Q_INVOKABLE static QString initials(const QString& name) { return AccountMonogramAvatar::initials(name); }
    Q_INVOKABLE static QString firstCharacter(const QString& name) { return AccountMonogramAvatar::firstCharacter(name); }

signals:
    void accountChanged();

private:
    explicit AccountSettingsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<AccountSettingsModel> account_;
};

}  // namespace velto::ui::settings
