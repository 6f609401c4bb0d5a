#pragma once
// The permission review screen's state over the shared PermissionCenter: the step the user is on
// (the first required permission not granted), the four cards with the look of each (its state's
// opacity, fill, border and shadow; its icon tile's colours, including the screen's own light and
// dark pairs beside the theme), and the Continue button's style. Each card's button runs the
// centre's request for its permission. The screen starts the centre's one-second poll while it
// shows and stops it when it goes.
#include "permissions/views/PermissionViewModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace velto::permissions::views {

// The icon of a card or a row, by permission.
enum class PermissionIconKind { microphone, systemAudio, accessibility, screenRecording };

// The settings pane of each permission.
QString permissionPane(PermissionIconKind kind);
// The status the centre holds for a permission.
PermissionCenter::Status permissionStatus(const PermissionCenter& center, PermissionIconKind kind);
// Starts the centre's request for a permission: the microphone and system audio in a task of
// their own (a second press while one runs is the centre's no-op), accessibility and screen
// recording at once.
void requestPermission(PermissionCenter& center, PermissionIconKind kind);

class PermissionReviewModel : public PermissionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Step currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool allRequiredReady READ allRequiredReady NOTIFY changed)
    Q_PROPERTY(bool continueProminent READ allRequiredReady NOTIFY changed)
    Q_PROPERTY(double continueOpacity READ continueOpacity NOTIFY changed)
    Q_PROPERTY(QColor reviewCardFill READ reviewCardFill NOTIFY paletteChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)

public:
    enum class Step { none, microphone, systemAudio, accessibility };
    Q_ENUM(Step)
    enum Shadow { NoShadow, ActiveShadow, SoftShadow };
    Q_ENUM(Shadow)

    struct CardLook {
        double opacity = 1;
        double hoverOpacity = 1;
        QColor fill;
        QColor border;
        Shadow shadow = NoShadow;
    };
    struct TileLook {
        QColor tint;
        QColor top;
        QColor bottom;
        QColor border;
        QColor shadow;  // transparent: none
    };
    struct Card {
        PermissionIconKind icon = PermissionIconKind::microphone;
        QString titleKey, detailKey, actionKey;
        PermissionCenter::Status status = PermissionCenter::Status::notAsked;
        bool isActive = false;
        bool isOptional = false;
        // The trailing control: the enabled label when granted, else a button (hidden when its
        // only effect would be opening a pane this desktop lacks).
        bool showsButton = false;
        QString buttonKey;
        bool buttonProminent = false;
        bool showsDenied = false;
        CardLook look;
        TileLook tile;
    };

    explicit PermissionReviewModel(QObject* parent = nullptr);
    ~PermissionReviewModel() override;

    [[nodiscard]] Step currentStep() const;
    [[nodiscard]] std::vector<Card> cardStates() const;
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] bool allRequiredReady() const { return center() && center()->essentialsGranted(); }
    [[nodiscard]] double continueOpacity() const { return allRequiredReady() ? 1.0 : 0.82; }
    [[nodiscard]] QColor reviewCardFill() const;
    [[nodiscard]] bool polling() const { return polling_; }

    static Step stepFor(PermissionCenter::Status microphone, PermissionCenter::Status systemAudio,
                        PermissionCenter::Status accessibility);
    // The first row of the card table that applies.
    static CardLook cardLook(bool isActive, bool isOptional, bool allRequiredReady, bool granted, const ui::kit::VeltoPalette& palette);
    // Granted first, then active.
    static TileLook tileLook(bool isGranted, bool isActive, const ui::kit::VeltoPalette& palette);

    // The button of card 0…3.
    Q_INVOKABLE void request(int card);
    // The screen came on screen / went away.
    Q_INVOKABLE void startPolling();
    Q_INVOKABLE void stopPolling();

signals:
    void pollingChanged();

protected:
    void leavingCenter() override;
    void enteredCenter() override;

private:
    bool polling_ = false;
    bool resumePolling_ = false;
};

}  // namespace velto::permissions::views
