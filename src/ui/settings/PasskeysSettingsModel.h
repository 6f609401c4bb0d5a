#pragma once
// The passkeys row of the account page: the passkeys the service knows for the account, loaded each
// time the row shows, and adding one on this computer. A list that once loaded stays under a later
// failure and is replaced only by a later successful load; two loads that overlap each set the list
// as they finish. The add button shows only where a passkey can be made here. Main thread only.
#include "core/Clock.h"
#include "ui/settings/AccountSettingsPorts.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::settings {

class PasskeysSettingsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the account settings model")
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    // A load succeeded once: the list is known (it may be empty).
    Q_PROPERTY(bool loaded READ loaded NOTIFY listChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY loadFailureChanged)
    Q_PROPERTY(bool hasLoadFailure READ hasLoadFailure NOTIFY loadFailureChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageChanged)
    // A passkey can be made on this computer: the add button shows.
    Q_PROPERTY(bool canAdd READ canAdd CONSTANT)

public:
    enum Role { PasskeyIdRole = Qt::UserRole + 1, NameRole, KindLabelRole, LastUseRole };

    explicit PasskeysSettingsModel(AccountSettingsPort& port, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::optional<std::vector<accounts::model::Passkey::Summary>>& passkeys() const { return passkeys_; }
    [[nodiscard]] int count() const { return passkeys_ ? int(passkeys_->size()) : 0; }
    [[nodiscard]] bool loaded() const { return passkeys_.has_value(); }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] QString loadFailure() const { return loadFailure_.value_or(QString()); }
    [[nodiscard]] bool hasLoadFailure() const { return loadFailure_.has_value(); }
    [[nodiscard]] QString message() const { return message_.value_or(QString()); }
    [[nodiscard]] bool hasMessage() const { return message_.has_value(); }
    [[nodiscard]] bool messageIsError() const { return messageIsError_; }
    [[nodiscard]] bool canAdd() const { return port_.passkeysAvailable(); }
    void setClock(core::Clock* clock) { clock_ = clock; }
    void setLocale(const QLocale& locale) { locale_ = locale; }

    // "mac.passkeys.settings.synced" for the device type "multi_device" exactly, else
    // "mac.passkeys.settings.device_only".
    static QString kindLabel(const QString& deviceType);
    // "mac.passkeys.settings.not_used" without a last use, else "mac.passkeys.settings.used" with
    // the last use relative to now, in words ("1 hour ago", "yesterday").
    static QString lastUseText(const std::optional<QDateTime>& lastUsedAt, const QDateTime& now, const QLocale& locale);
    static QString relativePhrase(const QDateTime& at, const QDateTime& now, const QLocale& locale);

    // The row came on screen, or "common.try_again" was pressed.
    Q_INVOKABLE void load();
    Q_INVOKABLE void add();

signals:
    void listChanged();
    void workingChanged();
    void loadingChanged();
    void loadFailureChanged();
    void messageChanged();

private:
    static QCoro::Task<void> runLoad(QPointer<PasskeysSettingsModel> self, AccountSettingsPort* port);
    static QCoro::Task<void> runAdd(QPointer<PasskeysSettingsModel> self, AccountSettingsPort* port);
    void setLoading(bool value);
    void setWorking(bool value);
    void setLoadFailure(std::optional<QString> text);
    void setMessage(std::optional<QString> text, bool isError);

    AccountSettingsPort& port_;
    core::Clock* clock_ = &core::Clock::system();
    QLocale locale_;
    std::optional<std::vector<accounts::model::Passkey::Summary>> passkeys_;
    bool working_ = false;
    bool loading_ = false;
    std::optional<QString> loadFailure_;
    std::optional<QString> message_;
    bool messageIsError_ = false;
};

}  // namespace velto::ui::settings
