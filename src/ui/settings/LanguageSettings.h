#pragma once
// The display language row of the general page. The choice is the account's: the row shows the
// account's language value, matched to a shipped language (automatic when there is none or it
// matches nothing), and sends a new choice to the account, which follows it on this computer from
// the next start. One change runs at a time; its outcome sets `failed` or `changed` (never reset
// while the row lives), and a success is reported to analytics from the value as it was stored to
// the one chosen. Main thread.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::accounts {
class AccountStore;
}

namespace velto::ui::settings {

// The account's language as the row uses it.
class AccountLanguage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application gives the account's language")
public:
    using QObject::QObject;
    // The account's value as stored; none when it has none.
    [[nodiscard]] virtual std::optional<QString> locale() const = 0;
    // Returns once the service took the value and `locale` is it; throws when the call fails,
    // and then nothing changed.
    virtual QCoro::Task<void> setLanguage(std::optional<QString> code) = 0;
signals:
    void localeChanged();
};

class AccountStoreLanguage final : public AccountLanguage {
    Q_OBJECT
public:
    explicit AccountStoreLanguage(accounts::AccountStore& store, QObject* parent = nullptr);
    std::optional<QString> locale() const override;
    QCoro::Task<void> setLanguage(std::optional<QString> code) override;

private:
    QPointer<accounts::AccountStore> store_;
};

class LanguageSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::settings::AccountLanguage* account READ account WRITE setAccount NOTIFY accountChanged)
    // The codes offered after the automatic item, in order; the shipped languages by default.
    Q_PROPERTY(QStringList languages READ languages WRITE setLanguages NOTIFY languagesChanged)
    // The menu's items: { code, title }, the automatic one first with an empty code.
    Q_PROPERTY(QVariantList items READ items NOTIFY languagesChanged)
    // The selected code; empty for automatic.
    Q_PROPERTY(QString selection READ selectionCode NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)

public:
    using Track = std::function<void(const std::optional<QString>& from, const std::optional<QString>& to)>;

    // The shipped languages, analytics' "language_changed".
    explicit LanguageSettingsModel(QObject* parent = nullptr);
    LanguageSettingsModel(AccountLanguage* account, QStringList languages, Track track, QObject* parent = nullptr);

    [[nodiscard]] AccountLanguage* account() const { return account_; }
    void setAccount(AccountLanguage* account);
    [[nodiscard]] const QStringList& languages() const { return languages_; }
    void setLanguages(const QStringList& languages);
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] std::optional<QString> selection() const;
    [[nodiscard]] QString selectionCode() const { return selection().value_or(QString()); }
    [[nodiscard]] QString selectionTitle() const;
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] bool changed() const { return changed_; }

    // An item's choice: a code, or none (an empty text from QML) for automatic.
    void choose(const std::optional<QString>& code);
    Q_INVOKABLE void choose(const QString& code);

signals:
    void accountChanged();
    void languagesChanged();
    void selectionChanged();
    void savingChanged();
    void failedChanged();
    void changedChanged();

private:
    static QCoro::Task<> send(QPointer<LanguageSettingsModel> self, QPointer<AccountLanguage> account,
                              std::optional<QString> from, std::optional<QString> to, Track track);
    void setSaving(bool value);
    void setFailed(bool value);
    void setChanged(bool value);

    QPointer<AccountLanguage> account_;
    QMetaObject::Connection follow_;
    QStringList languages_;
    Track track_;
    bool saving_ = false;
    bool failed_ = false;
    bool changed_ = false;
};

}  // namespace velto::ui::settings
