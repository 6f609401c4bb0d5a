#pragma once
// Where the service posts the recaps of a folder's meetings: the folder's recap destination as a
// summary (its channel and the connection that posts, or that the connection needs attention),
// and, for the people who manage the folder, the editor that picks a connection that takes
// messages and one of its channels, saves the choice or stops posting. The destination itself is
// the service's: the model changes it only through the folder store and shows what the refreshed
// folder carries. A channel belongs to the connection it was chosen for: whenever the connection
// the editor resolves to is another one (the chosen one left the catalogue), the channel is set
// again from the resolved connection, so a channel is never saved through another connection.
// Main thread only.
#include "folders/views/FolderViewServices.h"
#include "integrations/views/RemotePickerModel.h"
#include "integrations/views/SendToIntegrationModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderRecapChannelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes a recap channel's model")
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    // Whether the view shows at all.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasDestination READ hasDestination NOTIFY changed)
    // The destination's channel, and "· <connection>" or "· needs attention" after it.
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY changed)
    Q_PROPERTY(QString destinationDetail READ destinationDetail NOTIFY changed)
    Q_PROPERTY(bool showsChange READ showsChange NOTIFY changed)
    Q_PROPERTY(QString changeTitle READ changeTitle NOTIFY changed)
    Q_PROPERTY(bool changeEnabled READ changeEnabled NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    // The editor shows while editing and some connection takes messages.
    Q_PROPERTY(bool showsEditor READ showsEditor NOTIFY changed)
    Q_PROPERTY(bool showsTargetPicker READ showsTargetPicker NOTIFY changed)
    // The connections that take messages: {"id", "label"} each, in catalogue order.
    Q_PROPERTY(QVariantList targets READ targetRows NOTIFY changed)
    Q_PROPERTY(QString selectedTargetId READ selectedTargetId NOTIFY changed)
    Q_PROPERTY(QString selectedTargetLabel READ selectedTargetLabel NOTIFY changed)
    // The channel picker of the resolved connection: a new one for each connection.
    Q_PROPERTY(velto::integrations::views::RemotePickerModel* picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(QString channelHelp READ channelHelp NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)

public:
    using PostingTarget = velto::integrations::PostingTarget;
    using SettingValue = velto::integrations::IntegrationSettingValue;

    // `ports`: the connections that take messages and their channels; none: no connection.
    FolderRecapChannelModel(FolderViewServices services, integrations::views::MessagePorts* ports, QString folderId,
                            QObject* parent = nullptr);
    ~FolderRecapChannelModel() override;

    [[nodiscard]] const QString& folderId() const { return folderId_; }
    [[nodiscard]] std::optional<api::Folder> folder() const;
    [[nodiscard]] std::vector<PostingTarget> postingTargets() const;
    // The posting target of the folder's destination, none when it is not among them.
    [[nodiscard]] std::optional<PostingTarget> currentTarget() const;
    // The target chosen in the editor, else the first one.
    [[nodiscard]] std::optional<PostingTarget> selectedTarget() const;
    [[nodiscard]] const std::optional<QString>& targetId() const { return targetId_; }
    [[nodiscard]] const SettingValue& channel() const { return channel_; }

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool hasDestination() const;
    [[nodiscard]] QString destinationLabel() const;
    [[nodiscard]] QString destinationDetail() const;
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool showsChange() const;
    [[nodiscard]] QString changeTitle() const;
    [[nodiscard]] bool changeEnabled() const { return !saving_ && !postingTargets().empty(); }
    [[nodiscard]] bool showsStop() const { return hasDestination() && canManage(); }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool editing() const { return editing_; }
    [[nodiscard]] bool showsEditor() const { return editing_ && selectedTarget().has_value(); }
    [[nodiscard]] bool showsTargetPicker() const { return postingTargets().size() >= 2; }
    [[nodiscard]] QVariantList targetRows() const;
    [[nodiscard]] QString selectedTargetId() const;
    [[nodiscard]] QString selectedTargetLabel() const;
    [[nodiscard]] integrations::views::RemotePickerModel* picker() const { return picker_.data(); }
    [[nodiscard]] QString channelHelp() const;
    [[nodiscard]] bool saveEnabled() const { return !saving_ && !channel_.remoteOptions().empty(); }
    [[nodiscard]] QString saveTitle() const;

    // The change button: opens the editor on the destination's connection, else the first one.
    Q_INVOKABLE void beginEditing();
    // Chooses a connection ("" for none) and sets the channel from it: the destination's channel
    // for the destination's own connection, else the connection's own default channel, else none.
    Q_INVOKABLE void selectTarget(const QString& connectionId);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();
    Q_INVOKABLE void stop();
    // The channel picker's edit.
    void setChannel(SettingValue value);

signals:
    void changed();
    void pickerChanged();

private:
    [[nodiscard]] std::optional<PostingTarget> resolve(const std::optional<QString>& connectionId) const;
    void catalogueChanged();
    void rebuildPicker();
    static QCoro::Task<void> runSave(QPointer<FolderRecapChannelModel> self, QPointer<FolderStore> store, api::Folder folder,
                                     QString connectionId, velto::integrations::IntegrationRemoteOption option);
    static QCoro::Task<void> runStop(QPointer<FolderRecapChannelModel> self, QPointer<FolderStore> store, api::Folder folder);

    FolderViewServices services_;
    QPointer<integrations::views::MessagePorts> ports_;
    QString folderId_;
    bool editing_ = false;
    std::optional<QString> targetId_;
    SettingValue channel_;
    // The connection the channel was set for.
    std::optional<QString> channelFor_;
    bool saving_ = false;
    QPointer<integrations::views::RemotePickerModel> picker_;
    QString pickerKey_;
};

}  // namespace velto::folders::views
