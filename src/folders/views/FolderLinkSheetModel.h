#pragma once
// The join link sheet of one folder: the link's role, an optional expiry date (tomorrow at the
// earliest) and an optional use limit (1 to 10000), sent through the folder store. Creating and
// resetting send the same request; a reset starts from the current link's expiry and limit, so
// confirming it unchanged never widens who can join. Every submit ends by closing the sheet.
#include "folders/views/FolderViewServices.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderLinkSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the people section opens the sheet")
    Q_PROPERTY(bool isReset READ isReset CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(QStringList roleChoices READ roleChoicesList CONSTANT)
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(bool expires READ expires WRITE setExpires NOTIFY changed)
    Q_PROPERTY(QDate expiryDate READ expiryDate WRITE setExpiryDate NOTIFY changed)
    Q_PROPERTY(QDate earliestDate READ earliestDate NOTIFY changed)
    Q_PROPERTY(int expiryYear READ expiryYear CONSTANT)
    Q_PROPERTY(int expiryMonth READ expiryMonth CONSTANT)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(bool limits READ limits WRITE setLimits NOTIFY changed)
    Q_PROPERTY(int maxUses READ maxUses WRITE setMaxUses NOTIFY changed)
    Q_PROPERTY(QString maxUsesLabel READ maxUsesLabel NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    enum class Purpose { create, reset };
    static constexpr int minUses = 1;
    static constexpr int maxUsesLimit = 10000;

    FolderLinkSheetModel(FolderViewServices services, api::Folder folder, Purpose purpose, QObject* parent = nullptr);

    [[nodiscard]] bool isReset() const { return purpose_ == Purpose::reset; }
    [[nodiscard]] Purpose purpose() const { return purpose_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] QStringList roleChoicesList() const { return roleChoices(); }
    [[nodiscard]] int role() const { return int(role_); }
    void setRole(int role);
    [[nodiscard]] bool expires() const { return expires_; }
    void setExpires(bool on);
    [[nodiscard]] const QDateTime& expiresAt() const { return expiresAt_; }
    [[nodiscard]] QDate expiryDate() const { return expiresAt_.toLocalTime().date(); }
    // Moves the expiry to that day, keeping its time of day; a day before tomorrow is refused.
    void setExpiryDate(QDate date);
    [[nodiscard]] QDate earliestDate() const;
    // The month the date grid opens on.
    [[nodiscard]] int expiryYear() const { return expiryDate().year(); }
    [[nodiscard]] int expiryMonth() const { return expiryDate().month(); }
    // The date grid's days (month 1 to 12).
    Q_INVOKABLE bool isChoosable(int year, int month, int day) const { return QDate(year, month, day) >= earliestDate(); }
    Q_INVOKABLE bool isChosen(int year, int month, int day) const { return QDate(year, month, day) == expiryDate(); }
    Q_INVOKABLE void chooseDay(int year, int month, int day) { setExpiryDate(QDate(year, month, day)); }
    [[nodiscard]] QString expiryText() const;
    [[nodiscard]] bool limits() const { return limits_; }
    void setLimits(bool on);
    [[nodiscard]] int maxUses() const { return maxUses_; }
    void setMaxUses(int value);
    [[nodiscard]] QString maxUsesLabel() const;
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] QString problem() const;

    // The confirm button: sends the link request, then closes (success and failure alike).
    Q_INVOKABLE void submit();
    // Cancel: closes; a request under way still completes.
    Q_INVOKABLE void cancel() { emit closed(); }

signals:
    void changed();
    void closed();

private:
    QCoro::Task<void> send();

    FolderViewServices services_;
    api::Folder folder_;
    Purpose purpose_;
    api::FolderRole role_ = api::FolderRole::viewer;
    bool expires_ = false;
    QDateTime expiresAt_;
    bool limits_ = false;
    int maxUses_ = 10;
    bool working_ = false;
};

}  // namespace velto::folders::views
