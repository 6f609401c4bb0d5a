#pragma once
// The send-to sheet and the choice menu over scripted data, for the previews and the view tests.
//
// SendToIntegrationSample's `setup`: "nothing" (no connection takes messages), "ready" (two chat
// connections, the first with its saved channel), "choose" (one connection without a saved
// channel: the picker open), "pending", "sent" and "failed" (the ready sheet after a send whose
// action stays pending, comes back sent with its link, or failed). A send answers at once with the
// setup's action ("ready" and "choose": pending, then sent at the first status read); the channel
// search answers three channels. `settingsOpened` and `opened` count the hooks' calls.
//
// ChoiceMenuSample's `setup`: "single" (one available destination), "unavailable" (one that needs
// a reconnect), "menu" (an available, a reconnect and an unavailable one), "empty" (no
// destinations, with the connect step); `picked` and `acted` name the last press.
#include "integrations/views/ChoiceMenuModel.h"
#include "integrations/views/SendToIntegrationModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velto::integrations::views {

class SendToIntegrationSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY modelChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY modelChanged)
    Q_PROPERTY(velto::integrations::views::SendToIntegrationModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(int settingsOpened READ settingsOpened NOTIFY countsChanged)
    Q_PROPERTY(int opened READ opened NOTIFY countsChanged)
    Q_PROPERTY(int posts READ posts NOTIFY countsChanged)

public:
    explicit SendToIntegrationSample(QObject* parent = nullptr);
    ~SendToIntegrationSample() override;
    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] const QString& content() const { return content_; }
    void setContent(const QString& content);
    [[nodiscard]] integrations::views::SendToIntegrationModel* model() const { return model_; }
    [[nodiscard]] int settingsOpened() const { return settingsOpened_; }
    [[nodiscard]] int opened() const { return opened_; }
    [[nodiscard]] int posts() const;

signals:
    void modelChanged();
    void countsChanged();

private:
    class Ports;
    void rebuild();

    QString setup_ = QStringLiteral("ready");
    QString content_ = QStringLiteral("recap");
    Ports* ports_ = nullptr;
    QPointer<integrations::views::SendToIntegrationModel> model_;
    int settingsOpened_ = 0;
    int opened_ = 0;
};

class ChoiceMenuSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString setup READ setup WRITE setSetup NOTIFY changed)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY changed)
    Q_PROPERTY(velto::integrations::views::ChoiceMenuModel* model READ model CONSTANT)
    // ChoiceMenu.Empty's texts: {"message", "actionLabel"}.
    Q_PROPERTY(QVariantMap empty READ empty NOTIFY changed)
    Q_PROPERTY(QString picked READ picked NOTIFY changed)
    Q_PROPERTY(QString acted READ acted NOTIFY changed)

public:
    explicit ChoiceMenuSample(QObject* parent = nullptr);
    [[nodiscard]] const QString& setup() const { return setup_; }
    void setSetup(const QString& setup);
    [[nodiscard]] bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);
    [[nodiscard]] integrations::views::ChoiceMenuModel* model() const { return model_; }
    [[nodiscard]] QVariantMap empty() const;
    [[nodiscard]] const QString& picked() const { return picked_; }
    [[nodiscard]] const QString& acted() const { return acted_; }

signals:
    void changed();

private:
    void rebuild();
    QString setup_ = QStringLiteral("menu");
    bool disabled_ = false;
    integrations::views::ChoiceMenuModel* model_;
    QString picked_;
    QString acted_;
};

}  // namespace velto::integrations::views
