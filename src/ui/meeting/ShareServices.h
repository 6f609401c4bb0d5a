#pragma once
// What the share and export menus use of the sharing and export models: the share links of a
// meeting, its exports in three formats, the workspace's posting targets and the clipboard. The
// export subsystem implements the first two; the integrations client the third.

#include "api/ShareRecords.h"
#include "store/model/StoredMeeting.h"
#include "ui/kit/TextClipboard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::meeting {

using ShareScope = api::MeetingShareLink::Scope;
// Which parts of a meeting an export holds.
enum class ExportScope { note, transcript, both };
enum class ExportFormat { markdown, plainText, pdf };
// "mac.export.format.markdown", "….plain_text", "….pdf", looked up.
QString exportFormatTitle(ExportFormat format);

// The one shared share-link model, on the main thread. Every change of what it reports (copied,
// busy, failure, links) emits stateChanged.
class MeetingSharingPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The scope of the link copied last, for 3 s after the copy.
    [[nodiscard]] virtual std::optional<ShareScope> copied() const = 0;
    [[nodiscard]] virtual std::optional<QString> failure() const = 0;
    // A link copy runs.
    [[nodiscard]] virtual bool busy() const = 0;
    // The links last loaded for the local meeting; empty when none were loaded.
    [[nodiscard]] virtual QList<api::MeetingShareLink> links(const QUuid& meetingId) const = 0;
    // The meeting was stored in cloud mode.
    [[nodiscard]] virtual bool isCloudMeeting(const store::model::StoredMeeting& meeting) const = 0;
    virtual QCoro::Task<> loadLinks(store::model::StoredMeeting meeting) = 0;
    virtual QCoro::Task<> copyLink(store::model::StoredMeeting meeting, ShareScope scope) = 0;
    // Writes the meeting's Markdown to a file of its own and hands it to the desktop.
    virtual void shareFile(const store::model::StoredMeeting& meeting) = 0;
    virtual void clearFailure() = 0;
    // The file a share wrote when nothing on the desktop could show it.
    [[nodiscard]] virtual std::optional<QString> writtenFile() const { return std::nullopt; }
    virtual void clearWrittenFile() {}

signals:
    void stateChanged();
};

// The one shared export model, on the main thread.
class MeetingExporterPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QString> failure() const = 0;
    // Asks for the file's place, writes it and records the export; a failure stays in failure().
    // `namedForPart`: the file is offered under the part's own name (the summary or the
    // transcript alone), not the meeting's.
    virtual void exportMeeting(const store::model::StoredMeeting& meeting, ExportFormat format, ExportScope scope,
                               bool namedForPart = false) = 0;
    [[nodiscard]] virtual QString markdownText(const store::model::StoredMeeting& meeting, ExportScope scope) const = 0;
    // The store holds notes of the meeting now (its written note, notebook text or personal notes).
    [[nodiscard]] virtual bool holdsNotes(const store::model::StoredMeeting&) const { return false; }
    virtual void clearFailure() = 0;

signals:
    void failureChanged();
    // An export was written there.
    void written(QString path);
};

// Whether a recap can be posted anywhere: the connected integrations' posting targets.
class PostingTargets {
public:
    virtual ~PostingTargets() = default;
    [[nodiscard]] virtual bool hasPostingTargets() const = 0;
};

}  // namespace velto::ui::meeting
