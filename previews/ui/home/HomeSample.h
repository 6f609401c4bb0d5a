#pragma once
// A home page's model over a private temporary library and the development service's demo
// workspace meetings, at a fixed time (Wednesday 16 December 2026, 09:30 UTC, English), for the
// previews and the view tests.
#include "ui/home/HomeModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>
#include <qqmlintegration.h>

namespace velto {
namespace core {
class Preferences;
}
namespace store {
class AppDatabase;
}
namespace ui::signin {
class VerificationReminderModel;
}
}  // namespace velto

namespace velto::ui::home {

class HomeSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn MEMBER signedIn_ NOTIFY setupChanged)
    Q_PROPERTY(bool verified MEMBER verified_ NOTIFY setupChanged)
    Q_PROPERTY(bool empty MEMBER empty_ NOTIFY setupChanged)
    Q_PROPERTY(QString topic MEMBER topic_ NOTIFY setupChanged)  // selects this local topic
    // The agenda's calendars: "" nothing connected, "empty", "events", "imminent" or "warning".
    Q_PROPERTY(QString agenda MEMBER agenda_ NOTIFY setupChanged)
    // The service's meeting list, with no meeting of this computer's: "" the seed's page at once,
    // "loading" asked of a loopback listener that never answers, "failed" of one that answers a cut list.
    Q_PROPERTY(QString list MEMBER list_ NOTIFY setupChanged)
    Q_PROPERTY(velto::ui::signin::VerificationReminderModel* verification READ verification NOTIFY modelChanged)
    Q_PROPERTY(velto::ui::home::HomeModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(int opened READ opened NOTIFY openedChanged)        // cards opened so far
    Q_PROPERTY(int settingsRequests READ settingsRequests NOTIFY openedChanged)  // the agenda's settings requests

public:
    explicit HomeSample(QObject* parent = nullptr);
    ~HomeSample() override;
    HomeModel* model();
    signin::VerificationReminderModel* verification();
    // Select mode with these cards selected (by their titles), and a card shown while it is checked.
    Q_INVOKABLE void select(const QStringList& titles);
    Q_INVOKABLE void showChecking(const QString& title);
    // Files the selection into a folder of that name, as the folder menu does.
    Q_INVOKABLE void fileSelection(const QString& folderName);
    [[nodiscard]] int opened() const;
    [[nodiscard]] int settingsRequests() const { return settingsRequests_; }

signals:
    void setupChanged();
    void modelChanged();
    void openedChanged();

private:
    bool signedIn_ = true;
    bool verified_ = true;
    bool empty_ = false;
    QString topic_;
    QString agenda_;
    QString list_;
    int settingsRequests_ = 0;
    QTemporaryDir dir_;
    std::unique_ptr<core::Preferences> preferences_;
    std::shared_ptr<store::AppDatabase> database_;
    std::unique_ptr<store::MeetingLibrary> library_;
    std::unique_ptr<QTcpServer> silent_;
    std::shared_ptr<api::VeltoClient> client_;
    std::unique_ptr<folders::WorkspaceMeetings> workspace_;
    std::unique_ptr<ui::shell::AppRouter> router_;
    std::unique_ptr<HomeModel> model_;
    std::unique_ptr<signin::VerificationReminderModel> verification_;
    [[nodiscard]] QString keyOf(const QString& title);
};

}  // namespace velto::ui::home
