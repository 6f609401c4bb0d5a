#pragma once
// ParkedAccountUploads: keeps the upload queues of parked accounts moving while another account is
// in use. Each parked account gets a meeting library of its own over the one local database (with
// its recording queue beside it), kept for the life of this object; a pass refreshes that
// account's organisation policy through the account's own client and, when the policy allows
// cloud meetings, runs the library's uploads with that client, one account after another.
//
// Passes come every 600 s on the boot-time clock once started, and whenever the application asks
// (after the uploads of the account in use have run); asks during a pass add up to one more time
// through the list.
//
// A pass of one account runs, in order: the library's pending meetings, its annotation queue, its
// recording queue, and the diagnostics step the application installs (setDiagnosticsStep; there is
// no diagnostics queue of a library yet).
//
// Main thread only.
#include "accounts/AccountStore.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "uploads/RecordingLibrary.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::uploads {

class ParkedAccountUploads : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // One parked account's library, its annotation and recording queues and the client they use.
    struct Library {
        std::shared_ptr<api::VeltoClient> client;
        std::unique_ptr<store::MeetingLibrary> meetings;
        store::annotations::AnnotationQueue* annotations = nullptr;  // the library's own (with its notebook)
        std::unique_ptr<RecordingLibrary> recordings;
    };
    // An upload step of one account's library; it handles its own errors and retry times.
    using Step = std::function<QCoro::Task<>(Library&)>;
    // The usable parked accounts, in the parked list's order.
    using Sessions = std::function<std::vector<accounts::ParkedSession>()>;

    // Over the account store's parked sessions.
    ParkedAccountUploads(std::shared_ptr<store::AppDatabase> database, accounts::AccountStore& account,
                         core::Preferences* preferences = nullptr, core::Clock* clock = nullptr, QObject* parent = nullptr);
    ParkedAccountUploads(std::shared_ptr<store::AppDatabase> database, Sessions sessions,
                         core::Preferences* preferences = nullptr, core::Clock* clock = nullptr, QObject* parent = nullptr);
    ~ParkedAccountUploads() override;

    // The pending diagnostics reports of an account, the last step of its pass.
    void setDiagnosticsStep(Step step) { diagnostics_ = std::move(step); }

    // Starts the 600 s loop once; later calls do nothing. The first pass comes 600 s from now.
    void start();
    // Asks for a pass; during a pass it only asks for one more time through the list.
    void schedule();
    // The upload step of one parked account: policy, then (when it allows cloud meetings) uploads.
    QCoro::Task<> runPass(accounts::ParkedSession session);
    // The account's library, made on first use with the session's client; its workspace, owner and
    // author follow the session (set only on a change, so an existing library is not reloaded).
    Library& library(const accounts::ParkedSession& session);

    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::map<QString, std::unique_ptr<Library>>& libraries() const { return libraries_; }

signals:
    void runningChanged();

private:
    static QCoro::Task<> passes(QPointer<ParkedAccountUploads> self);
    static QCoro::Task<> loop(QPointer<ParkedAccountUploads> self, core::Clock* clock);
    static QCoro::Task<> runStep(const Step& step, Library& library);
    void setRunning(bool running);

    std::shared_ptr<store::AppDatabase> database_;
    Sessions sessions_;
    core::Preferences* preferences_;
    core::Clock* clock_;
    Step diagnostics_;
    std::map<QString, std::unique_ptr<Library>> libraries_;
    bool running_ = false;
    bool again_ = false;
    bool started_ = false;
};

}  // namespace velto::uploads
