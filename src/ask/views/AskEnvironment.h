#pragma once
// Where the Ask views find the application's Ask objects: the dock store of its conversations, the
// service client, the assist settings (the organisation's policy) and the one dictation; the image
// of the screen a live question takes along, and the way to the main window; for the live
// meeting's pane the account (its capabilities) and the recorder; for the main window's chat
// surface the meeting library, the folder store and the workspace's meetings. The application sets
// them before the main window loads; previews and view tests set their own.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "ask/AskDockStore.h"
#include "ask/dictation/AskDictation.h"
#include "ask/pane/MeetingAskPaneModel.h"
#include "recorder/MeetingRecorder.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace velto::api {
class VeltoClient;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::folders {
class FolderStore;
class WorkspaceMeetings;
}

namespace velto::ask::views {

// The catalog key of a typing-only reason; empty for none.
[[nodiscard]] const char* typingOnlyKey(recorder::DictationMicrophone::Reason reason);

class AskEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ask::AskDockStore* dockStore READ dockStore NOTIFY changed)
    Q_PROPERTY(velto::accounts::AssistSettings* assist READ assist NOTIFY changed)
    Q_PROPERTY(velto::ask::dictation::AskDictation* dictation READ dictation NOTIFY changed)

public:
    static AskEnvironment* create(QQmlEngine*, QJSEngine*);
    static AskEnvironment& shared();

    [[nodiscard]] velto::ask::AskDockStore* dockStore() const { return dockStore_; }
    [[nodiscard]] accounts::AssistSettings* assist() const { return assist_; }
    [[nodiscard]] velto::ask::dictation::AskDictation* dictation() const { return dictation_; }
    // Not a QML value: the views reach the service through their models' invokables.
    [[nodiscard]] api::VeltoClient* client() const { return client_; }
    [[nodiscard]] accounts::AccountStore* account() const { return account_; }
    [[nodiscard]] recorder::MeetingRecorder* recorder() const { return recorder_; }
    [[nodiscard]] store::MeetingLibrary* library() const;
    [[nodiscard]] folders::FolderStore* folderStore() const;
    [[nodiscard]] folders::WorkspaceMeetings* workspaceMeetings() const;
    // Previews: the meeting the live pane is about, in place of the recorder's.
    [[nodiscard]] velto::ask::pane::PaneMeeting* paneMeeting() const { return paneMeeting_; }

    // A new owner id for a dictation button (a UUID without braces).
    Q_INVOKABLE static QString newOwnerId();
    // The reason text of a typing-only microphone (AskDictation's microphoneReason); "" for none.
    Q_INVOKABLE static QString typingOnlyText(int reason);
    // The text of a key taking one text argument.
    Q_INVOKABLE static QString formatText(const QString& key, const QString& argument);

    // The model notice's text for a session (AskModelNotice).
    Q_INVOKABLE static QString unavailableModelMessage(velto::ask::AskSession* session);
    // The provider's logo image, or "" for a provider without one.
    Q_INVOKABLE static QString providerLogo(const QString& provider);

    void setDockStore(velto::ask::AskDockStore* store);
    void setAssist(accounts::AssistSettings* assist);
    void setDictation(velto::ask::dictation::AskDictation* dictation);
    void setClient(api::VeltoClient* client);
    void setAccount(accounts::AccountStore* account);
    void setRecorder(recorder::MeetingRecorder* recorder);
    void setPaneMeeting(velto::ask::pane::PaneMeeting* meeting);
    void setLibrary(store::MeetingLibrary* library);
    void setFolderStore(folders::FolderStore* store);
    void setWorkspaceMeetings(folders::WorkspaceMeetings* meetings);

    // The screen under the pointer as PNG bytes, the application's windows left out; none when it
    // cannot be had. Unset: none.
    using ScreenCapture = std::function<QCoro::Task<std::optional<QByteArray>>()>;
    [[nodiscard]] const ScreenCapture& screenCapture() const { return screenCapture_; }
    void setScreenCapture(ScreenCapture capture) { screenCapture_ = std::move(capture); }
    // Brings the main window forward (a cited source opens there). Unset: nothing.
    [[nodiscard]] const std::function<void()>& openMainWindow() const { return openMainWindow_; }
    void setOpenMainWindow(std::function<void()> open) { openMainWindow_ = std::move(open); }

signals:
    void changed();

private:
    explicit AskEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<velto::ask::AskDockStore> dockStore_;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<velto::ask::dictation::AskDictation> dictation_;
    api::VeltoClient* client_ = nullptr;
    ScreenCapture screenCapture_;
    std::function<void()> openMainWindow_;
    QPointer<accounts::AccountStore> account_;
    QPointer<recorder::MeetingRecorder> recorder_;
    QPointer<velto::ask::pane::PaneMeeting> paneMeeting_;
    QPointer<store::MeetingLibrary> library_;
    QPointer<folders::FolderStore> folderStore_;
    QPointer<folders::WorkspaceMeetings> workspaceMeetings_;
};

}  // namespace velto::ask::views
