#pragma once
// The application's one model for sharing stored meetings: each meeting's share links as the
// service last reported them, copying a link of a scope (an existing active link without expiry
// is reused, else the service makes one), and the meeting as a Markdown file shown in the file
// manager. Links exist only for cloud meetings the service knows (a remote id); everything kept is
// keyed by the local id. One copy runs at a time across all meetings. Main thread.
// Where nothing on the desktop can show a shared file (no file manager, and the desktop's opener
// finds nothing for its folder), the file's path stays in `writtenFile` for the views to say where
// it was written.
//
// Shared files go to "Velto Share/<UUID>/" in the user's runtime folder ($XDG_RUNTIME_DIR, else the
// user's cache folder), never the shared temporary folder: folders 0700, files 0600. Share folders
// older than a day are removed at start and at each share.

#include "api/ShareRecords.h"
#include "core/Generation.h"
#include "export/MeetingExport.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace velto::core {
class Clock;
}  // namespace velto::core
namespace velto::store::model {
struct StoredMeeting;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::notes::templates {
class TemplateStore;
}
namespace velto::platform::files {
class FileLocations;
}

namespace velto::exporting {

class ShareLinkService;

// The share file could not be written; the message says why.
class ShareFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MeetingSharing : public QObject {
    Q_OBJECT
public:
    using Scope = api::MeetingShareLink::Scope;
    // Empties the clipboard and puts the text on it; true when the clipboard took it.
    using CopyText = std::function<bool(const QString&)>;

    struct Environment {
        core::Clock* clock = nullptr;                            // the system's when null
        platform::files::FileLocations* files = nullptr;   // shows a shared file
        CopyText copyText;
        QString shareFolder;  // "<runtime folder>/Velto Share" when empty
    };

    MeetingSharing(store::MeetingLibrary& library, std::shared_ptr<ShareLinkService> links,
                   notes::templates::TemplateStore* templates, Environment environment, QObject* parent = nullptr);
    ~MeetingSharing() override;

    [[nodiscard]] const std::optional<Scope>& copied() const { return copied_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] bool busy() const { return busy_; }
    // The file the last share wrote when nothing could show it; none otherwise.
    [[nodiscard]] const std::optional<QString>& writtenFile() const { return writtenFile_; }
    void clearWrittenFile();
    // The meeting's links as last fetched or updated; empty when none were kept.
    [[nodiscard]] std::vector<api::MeetingShareLink> links(const QUuid& meetingId) const;
    // The link guard: a cloud meeting with a remote id.
    [[nodiscard]] bool canHaveLinks(const store::model::StoredMeeting& meeting) const;
    [[nodiscard]] bool isCloudMeeting(const store::model::StoredMeeting& meeting) const;

    QCoro::Task<> loadLinks(store::model::StoredMeeting meeting);
    QCoro::Task<> copyLink(store::model::StoredMeeting meeting, Scope scope);
    // Writes the Markdown file and shows it; a failure goes to `failure`, a file nothing could
    // show to `writtenFile`.
    void shareFile(const store::model::StoredMeeting& meeting);
    // Writes the meeting's Markdown into a new share folder; returns the file's path. Throws
    // ShareFileError.
    QString shareText(const store::model::StoredMeeting& meeting);
    void clearFailure();

    // Whether the link may be reused for the scope: active, of that scope, without expiry, with an address.
    static bool activeLinks(const api::MeetingShareLink& link, Scope scope);
    [[nodiscard]] const QString& shareFolder() const { return shareFolder_; }
    // Removes share folders last changed more than a day ago.
    void removeOldShareFolders() const;

signals:
    void changed();

private:
    QCoro::Task<> resetCopiedLater(core::Generation::Token token);
    void finishCopy(std::optional<QString> failure);
    QCoro::Task<> reveal(QString path, core::Generation::Token token);

    store::MeetingLibrary& library_;
    std::shared_ptr<ShareLinkService> service_;
    notes::templates::TemplateStore* templates_;
    core::Clock& clock_;
    platform::files::FileLocations* files_;
    CopyText copyText_;
    QString shareFolder_;

    std::optional<Scope> copied_;
    std::optional<QString> failure_;
    std::optional<QString> writtenFile_;
    bool busy_ = false;
    std::map<QUuid, std::vector<api::MeetingShareLink>> links_;
    core::Generation copiedReset_;
    core::Generation shares_;
};

}  // namespace velto::exporting
