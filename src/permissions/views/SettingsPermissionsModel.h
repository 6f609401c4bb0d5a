#pragma once
// The permissions section of the privacy settings: one row per permission with the state's tile
// colours and the control that fits it, and the readiness badge over the three required ones.
// While `refreshing` is on (the section is on screen) it re-reads the permissions every 2 s on the
// centre's clock; switching it off, or the model going, stops that at once.
#include "permissions/views/PermissionReviewModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velto::permissions::views {

class SettingsPermissionsModel : public PermissionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int missingCount READ missingCount NOTIFY changed)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY changed)
    Q_PROPERTY(QColor badgeInk READ badgeInk NOTIFY changed)
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY changed)

public:
    // The trailing control of a row.
    enum Control { AllowedChip, OpenSettingsButton, AllowButton };
    Q_ENUM(Control)

    struct Row {
        PermissionIconKind kind = PermissionIconKind::microphone;
        QString titleKey, detailKey, symbol, pane;
        bool isOptional = false;
        PermissionCenter::Status status = PermissionCenter::Status::notAsked;
        QColor symbolColor, tileFill;
        Control control = AllowButton;
        QString buttonKey;      // the request button's text; empty with the chip
        bool primary = false;   // the request button's kind: primary on required rows
        bool showsButton = true;
        bool showsManage = false;
    };

    explicit SettingsPermissionsModel(QObject* parent = nullptr);
    ~SettingsPermissionsModel() override;

    [[nodiscard]] bool refreshing() const { return refresh_ != nullptr; }
    void setRefreshing(bool on);

    [[nodiscard]] std::vector<Row> rowStates() const;
    [[nodiscard]] QVariantList rows() const;
    // How many of microphone, system audio and accessibility are not granted.
    [[nodiscard]] int missingCount() const;
    [[nodiscard]] QString badgeSymbol() const;
    [[nodiscard]] QColor badgeInk() const;
    [[nodiscard]] QColor badgeFill() const;

    // The row's request button (allow / open settings).
    Q_INVOKABLE void request(int row);
    // The granted row's manage button: opens the row's pane.
    Q_INVOKABLE void manage(int row);

signals:
    void refreshingChanged();

protected:
    void leavingCenter() override;
    void enteredCenter() override;

private:
    struct Refresh {
        bool cancelled = false;
    };
    static QCoro::Task<> refreshLoop(QPointer<SettingsPermissionsModel> self, QPointer<PermissionCenter> center,
                                     std::shared_ptr<Refresh> refresh);

    std::shared_ptr<Refresh> refresh_;
    bool resumeRefreshing_ = false;
};

}  // namespace velto::permissions::views
