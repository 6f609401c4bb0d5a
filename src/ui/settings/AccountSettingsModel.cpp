#include "ui/settings/AccountSettingsModel.h"

#include "core/Strings.h"
#include "ui/signin/SignInSupport.h"

#include <QTextBoundaryFinder>

namespace velto::ui::settings {

namespace {
// The first grapheme cluster of a word that is not empty.
QString firstGrapheme(const QString& word) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : 1);
}

QStringList words(const QString& text) {
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty()) out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}
}  // namespace

QString AccountMonogramAvatar::initials(const QString& name) {
    const QStringList list = words(name);
    if (list.isEmpty()) return QStringLiteral("?");
    QString out = firstGrapheme(list.first());
    if (list.size() > 1) out += firstGrapheme(list.last());
    return out.toUpper();
}

QString AccountMonogramAvatar::firstCharacter(const QString& name) {
    return name.isEmpty() ? QString() : firstGrapheme(name).toUpper();
}

// ---------------------------------------------------------------------------------------------

AccountNameEditorModel::AccountNameEditorModel(AccountSettingsPort& port, QObject* parent) : QObject(parent), port_(port) {}

void AccountNameEditorModel::setFirstName(const QString& text) {
    if (saving_ || text == firstName_) return;
    const bool could = canSave();
    firstName_ = text;
    emit fieldsChanged();
    if (could != canSave()) emit canSaveChanged();
}

void AccountNameEditorModel::setLastName(const QString& text) {
    if (saving_ || text == lastName_) return;
    lastName_ = text;
    emit fieldsChanged();
}

bool AccountNameEditorModel::canSave() const { return !saving_ && !firstName_.trimmed().isEmpty(); }

void AccountNameEditorModel::setFocusedFieldValue(int field) {
    const std::optional<Field> next = field == First ? std::optional(First) : field == Last ? std::optional(Last) : std::nullopt;
    if (next == focused_) return;
    focused_ = next;
    emit focusedFieldChanged();
}

QString AccountNameEditorModel::saveText() const {
    return core::strings::text(saving_ ? "mac.settings.account.saving_name" : "common.save");
}

void AccountNameEditorModel::begin(const accounts::model::AccountState::User& user) {
    ++opening_;
    firstName_ = user.firstName.value_or(QString());
    lastName_ = user.lastName.value_or(QString());
    emit fieldsChanged();
    setSaving(false);
    setFailure(std::nullopt);
    emit canSaveChanged();
    setFocusedFieldValue(First);
}

void AccountNameEditorModel::save() {
    if (!canSave()) return;
    setSaving(true);
    setFailure(std::nullopt);
    runSave(QPointer<AccountNameEditorModel>(this), opening_, firstName_.trimmed(), lastName_.trimmed());
}

void AccountNameEditorModel::cancel() {
    if (!saving_) emit dismissed();
}

QCoro::Task<void> AccountNameEditorModel::runSave(QPointer<AccountNameEditorModel> self, int opening, QString first,
                                                  QString last) {
    QPointer<AccountSettingsPort> port(&self->port_);
    std::exception_ptr error;
    try {
        auto task = port->updateName(std::move(first), std::move(last));
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    // The sheet may have closed and opened again meanwhile: the answer belongs to its opening.
    if (!self || self->opening_ != opening) co_return;
    if (error) {
        self->setFailure(ui::signin::describeSignInError(error));
        self->setSaving(false);
        co_return;
    }
    emit self->dismissed();
    if (self) self->setSaving(false);
}

void AccountNameEditorModel::setSaving(bool value) {
    if (value == saving_) return;
    saving_ = value;
    emit savingChanged();
    emit canSaveChanged();
}

void AccountNameEditorModel::setFailure(std::optional<QString> text) {
    if (text == failure_) return;
    failure_ = std::move(text);
    emit failureChanged();
}

// ---------------------------------------------------------------------------------------------

AccountSettingsModel::AccountSettingsModel(AccountSettingsPort& port, ui::shell::CaptureRecorder* recorder, QObject* parent)
    : QObject(parent),
      port_(port),
      recorder_(recorder),
      editor_(std::make_unique<AccountNameEditorModel>(port)),
      others_(std::make_unique<OtherAccountsModel>(port, recorder)),
      passkeys_(std::make_unique<PasskeysSettingsModel>(port)) {
    user_ = port_.user();
    connect(&port_, &AccountSettingsPort::userChanged, this, &AccountSettingsModel::followUser);
    if (recorder_) connect(recorder_, &ui::shell::CaptureRecorder::changed, this, &AccountSettingsModel::actionsChanged);
    connect(editor_.get(), &AccountNameEditorModel::dismissed, this, [this] { setEditingName(false); });
}

AccountSettingsModel::~AccountSettingsModel() {
    auto& env = AccountSettingsEnvironment::shared();
    if (env.account() == this) env.setAccount(nullptr);
}

QString AccountSettingsModel::signOutText() const {
    return core::strings::text(signingOut_ ? "mac.settings.account.signing_out" : "mac.settings.account.sign_out");
}

QString AccountSettingsModel::deleteText() const {
    return core::strings::text(deleting_ ? "mac.settings.account.deleting" : "mac.settings.account.delete.button");
}

void AccountSettingsModel::followUser() {
    user_ = port_.user();
    // The sheet and the dialog belong to the signed-in page: they close with it.
    if (!user_) {
        setEditingName(false);
        setConfirmingDelete(false);
    }
    emit userChanged();
}

void AccountSettingsModel::editName() {
    if (!user_) return;
    editor_->begin(*user_);
    setEditingName(true);
}

void AccountSettingsModel::nameEditorClosed() { setEditingName(false); }

void AccountSettingsModel::signOut() {
    if (!signOutEnabled() || !user_) return;
    signingOut_ = true;
    actionsMoved();
    runSignOut(QPointer<AccountSettingsModel>(this), &port_);
}

QCoro::Task<void> AccountSettingsModel::runSignOut(QPointer<AccountSettingsModel> self, AccountSettingsPort* port) {
    QPointer<AccountSettingsPort> guarded(port);
    auto task = guarded->signOut();
    co_await task;
    if (!self) co_return;
    self->signingOut_ = false;
    self->actionsMoved();
}

void AccountSettingsModel::askToDelete() {
    if (!deleteEnabled() || !user_) return;
    setDeleteFailure(std::nullopt);
    setConfirmingDelete(true);
}

void AccountSettingsModel::confirmDelete() {
    setConfirmingDelete(false);
    if (!deleteEnabled() || !user_) return;
    deleting_ = true;
    setDeleteFailure(std::nullopt);
    actionsMoved();
    runDelete(QPointer<AccountSettingsModel>(this), &port_);
}

void AccountSettingsModel::cancelDelete() { setConfirmingDelete(false); }

QCoro::Task<void> AccountSettingsModel::runDelete(QPointer<AccountSettingsModel> self, AccountSettingsPort* port) {
    QPointer<AccountSettingsPort> guarded(port);
    std::exception_ptr error;
    try {
        auto task = guarded->deleteAccount();
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) self->setDeleteFailure(ui::signin::describeSignInError(error));
    self->deleting_ = false;
    self->actionsMoved();
}

void AccountSettingsModel::setEditingName(bool value) {
    if (value == editingName_) return;
    editingName_ = value;
    emit editingNameChanged();
}

void AccountSettingsModel::setConfirmingDelete(bool value) {
    if (value == confirmingDelete_) return;
    confirmingDelete_ = value;
    emit confirmingDeleteChanged();
}

void AccountSettingsModel::setDeleteFailure(std::optional<QString> text) {
    if (text == deleteFailure_) return;
    deleteFailure_ = std::move(text);
    emit deleteFailureChanged();
}

void AccountSettingsModel::actionsMoved() {
    others_->setBusy(signingOut_ || deleting_);
    emit actionsChanged();
}

// ---------------------------------------------------------------------------------------------

AccountSettingsEnvironment* AccountSettingsEnvironment::create(QQmlEngine*, QJSEngine*) {
    AccountSettingsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

AccountSettingsEnvironment& AccountSettingsEnvironment::shared() {
    static auto* env = new AccountSettingsEnvironment;
    return *env;
}

void AccountSettingsEnvironment::setAccount(AccountSettingsModel* model) {
    if (model == account_) return;
    account_ = model;
    emit accountChanged();
}

}  // namespace velto::ui::settings
