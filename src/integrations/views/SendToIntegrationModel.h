#pragma once
// The send-to-integration sheet: one piece of content (a meeting's recap, or a finished text) sent
// to a channel of a connection that takes messages, and the action the post returns followed
// until the service reports it sent or failed.
//
// The sheet keeps the chosen connection id, the chosen channel, the last returned action, whether
// a post is in flight and the last post's failure; the resolved connection, the busy and sent
// flags, the status line and the button texts are derived afresh. A pending action is read once a
// second on the injectable clock, at most 30 times; only a final status replaces it. Following is
// keyed by the action's id: a new post, a reselection, a channel change or closing the sheet ends
// it. When following gives up without a final status the two pickers are usable again, so the user
// can leave that state, while the send button stays disabled so the same message is not posted
// twice. When the chosen connection leaves the catalogue, the sheet selects the connection it now
// resolves to, so a channel is never sent through a connection it was not chosen for.
#include "core/Clock.h"
#include "core/Generation.h"
#include "integrations/Integrations.h"
#include "integrations/views/RemotePickerModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::integrations::views {

using velto::integrations::IntegrationAction;
using velto::integrations::Integrations;
using velto::integrations::PostingTarget;

// What the sheet needs of the integrations model: the posting targets (with a signal when they may
// have changed), posting, a target's channels and an action's status.
class MessagePorts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::vector<PostingTarget> postingTargets() const = 0;
    virtual QCoro::Task<velto::integrations::SendResult> postMessage(PostingTarget target,
                                                                      velto::integrations::IntegrationMessageBody body) = 0;
    virtual QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>> sourceOptions(
        PostingTarget target, QString query, std::optional<QString> cursor) = 0;
    virtual QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString actionId) = 0;
signals:
    void targetsChanged();
};

// The ports over the application's integrations model.
class IntegrationsMessagePorts final : public MessagePorts {
    Q_OBJECT
public:
    explicit IntegrationsMessagePorts(Integrations& integrations, QObject* parent = nullptr);
    [[nodiscard]] std::vector<PostingTarget> postingTargets() const override;
    QCoro::Task<velto::integrations::SendResult> postMessage(PostingTarget target,
                                                              velto::integrations::IntegrationMessageBody body) override;
    QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>> sourceOptions(
        PostingTarget target, QString query, std::optional<QString> cursor) override;
    QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString actionId) override;

private:
    QPointer<Integrations> integrations_;
};

class SendToIntegrationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(bool showsConnectionPicker READ showsConnectionPicker NOTIFY changed)
    // The posting targets for the connection picker: {"id", "label"} each.
    Q_PROPERTY(QVariantList targets READ targetRows NOTIFY changed)
    Q_PROPERTY(QString targetId READ resolvedTargetId NOTIFY changed)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY changed)
    // The channel picker of the resolved connection: a new one for each connection.
    Q_PROPERTY(velto::integrations::views::RemotePickerModel* picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(bool connectionPickerEnabled READ connectionPickerEnabled NOTIFY changed)
    Q_PROPERTY(bool channelPickerEnabled READ channelPickerEnabled NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool isSent READ isSent NOTIFY changed)
    Q_PROPERTY(bool sending READ isSending NOTIFY changed)
    // "none", "problem", "sent", "failed" or "pending".
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The open-in link of a sent action with an address ("" otherwise).
    Q_PROPERTY(QString openInTitle READ openInTitle NOTIFY changed)
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY changed)
    Q_PROPERTY(bool showsSend READ showsSend NOTIFY changed)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
    Q_PROPERTY(QString nothingConnectedText READ nothingConnectedText CONSTANT)
    Q_PROPERTY(QString openSettingsTitle READ openSettingsTitle CONSTANT)
    Q_PROPERTY(QString throughTitle READ throughTitle CONSTANT)
    Q_PROPERTY(QString toTitle READ toTitle CONSTANT)

public:
    // What is sent: a meeting's recap by its id on the service, or a text.
    struct Content {
        enum class Kind { recap, text };
        Kind kind = Kind::recap;
        QString payload;
        bool operator==(const Content&) const = default;
        static Content recap(QString meetingId) { return {Kind::recap, std::move(meetingId)}; }
        static Content text(QString text) { return {Kind::text, std::move(text)}; }
    };

    struct Hooks {
        // The settings page and section to bring forward ("connections", "tools").
        std::function<void(const QString& category, const QString& anchor)> openSettings;
        // Opens a result's address; false when that fails.
        std::function<bool(const QUrl&)> openUrl;
    };

    static constexpr int maxStatusReads = 30;

    // Selects the first posting target at once, as the sheet does when it comes on screen.
    SendToIntegrationModel(Integrations& integrations, Content content, core::Clock& clock, Hooks hooks,
                           QObject* parent = nullptr);
    // Over other ports, which must outlive the sheet or be its children.
    SendToIntegrationModel(MessagePorts& ports, Content content, core::Clock& clock, Hooks hooks, QObject* parent = nullptr);
    ~SendToIntegrationModel() override;

    [[nodiscard]] const Content& content() const { return content_; }
    [[nodiscard]] std::optional<PostingTarget> target() const;
    [[nodiscard]] const std::optional<QString>& chosenTargetId() const { return targetId_; }
    [[nodiscard]] const velto::integrations::IntegrationSettingValue& destination() const { return destination_; }
    [[nodiscard]] std::optional<velto::integrations::IntegrationRemoteOption> channel() const;
    [[nodiscard]] const std::optional<IntegrationAction>& action() const { return action_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    // Whether following the current action has ended without a final status.
    [[nodiscard]] bool gaveUp() const { return gaveUp_; }

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] bool hasTarget() const { return target().has_value(); }
    [[nodiscard]] bool showsConnectionPicker() const;
    [[nodiscard]] QVariantList targetRows() const;
    [[nodiscard]] QString resolvedTargetId() const;
    [[nodiscard]] int targetIndex() const;
    [[nodiscard]] RemotePickerModel* picker() const { return picker_.data(); }
    [[nodiscard]] bool connectionPickerEnabled() const;
    [[nodiscard]] bool channelPickerEnabled() const;
    [[nodiscard]] QString help() const;
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isSent() const;
    [[nodiscard]] bool isSending() const { return sending_; }
    [[nodiscard]] QString statusKind() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString openInTitle() const;
    [[nodiscard]] QString closeTitle() const;
    [[nodiscard]] bool showsSend() const { return !isSent(); }
    [[nodiscard]] QString sendTitle() const;
    [[nodiscard]] bool sendEnabled() const;
    [[nodiscard]] static QString nothingConnectedText();
    [[nodiscard]] static QString openSettingsTitle();
    [[nodiscard]] static QString throughTitle();
    [[nodiscard]] static QString toTitle();

    // Chooses a connection ("" for none): clears the action and the failure and presets the
    // connection's saved channel.
    Q_INVOKABLE void select(const QString& targetId);
    // The channel picker's edit: stores it and clears the action and the failure.
    void setDestination(velto::integrations::IntegrationSettingValue value);
    // Posts the content to the chosen channel; does nothing without a connection and a channel.
    Q_INVOKABLE void send();
    // Closes the sheet, then asks for the connections settings' tools section.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openResult();
    // Closes the sheet: following ends; a post in flight goes on.
    Q_INVOKABLE void close();

signals:
    void changed();
    void pickerChanged();
    void closeRequested();

private:
    void setAction(std::optional<IntegrationAction> action);
    void rebuildPicker();
    void catalogueChanged();
    [[nodiscard]] QString actionLabel() const;
    static QCoro::Task<> post(QPointer<SendToIntegrationModel> self, QPointer<MessagePorts> integrations,
                              PostingTarget target, velto::integrations::IntegrationMessageBody body,
                              core::Generation::Token selection);
    static QCoro::Task<> follow(QPointer<SendToIntegrationModel> self, QPointer<MessagePorts> integrations,
                                core::Clock* clock, core::Generation::Token token, QString actionId);

    QPointer<MessagePorts> integrations_;
    Content content_;
    core::Clock& clock_;
    Hooks hooks_;
    std::optional<QString> targetId_;
    velto::integrations::IntegrationSettingValue destination_;
    // The connection the channel was chosen for.
    std::optional<QString> destinationFor_;
    std::optional<IntegrationAction> action_;
    bool sending_ = false;
    std::optional<QString> problem_;
    bool gaveUp_ = false;
    core::Generation following_;
    // Moved by every selection: a post that returns after one no longer belongs to the sheet.
    core::Generation selections_;
    QPointer<RemotePickerModel> picker_;
    QString pickerKey_;
};

}  // namespace velto::integrations::views
