#pragma once
// The share-links sheet of one meeting the service holds: its active links, each copied to the
// clipboard or turned off after a confirmation. The sheet keeps its own list (it makes no links)
// and shows its failures inside itself. A copy's "copied" label returns 2 s after the last copy.
// Turning off is one at a time: while a link is turned off every button is disabled. A result
// that arrives after the sheet closed touches nothing.

#include "api/ShareRecords.h"
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::core {
class Clock;
}
namespace velto::exporting {
class ShareLinkService;
}
namespace velto::ui::kit {
class TextClipboard;
}

namespace velto::exporting::views {

class ShareLinksSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The meeting's id on the service; setting it (once) starts the first load.
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY meetingIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString failure READ failureText NOTIFY changed)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY changed)
    Q_PROPERTY(bool revoking READ revoking NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed)
    // The active links: {id, scopeName, created, canCopy, copyLabel}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit ShareLinksSheetModel(QObject* parent = nullptr);
    // The sheet's services; without them the model takes ExportEnvironment's.
    ShareLinksSheetModel(std::shared_ptr<ShareLinkService> service, ui::kit::TextClipboard* clipboard, core::Clock* clock,
                         QObject* parent = nullptr);
    ~ShareLinksSheetModel() override;

    [[nodiscard]] const QString& meetingId() const { return meetingId_; }
    void setMeetingId(const QString& id);
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] bool revoking() const { return revoking_.has_value(); }
    [[nodiscard]] bool confirming() const { return pending_.has_value(); }
    [[nodiscard]] bool showsEmpty() const { return !loading_ && activeLinks().empty() && !failure_; }
    [[nodiscard]] const std::vector<api::MeetingShareLink>& links() const { return links_; }
    [[nodiscard]] std::vector<api::MeetingShareLink> activeLinks() const;
    [[nodiscard]] const std::optional<QString>& copied() const { return copied_; }
    [[nodiscard]] QVariantList rows() const;
    // "mac.share.links.copied" for the link copied last, else "mac.share.links.copy".
    [[nodiscard]] QString copyLabel(const QString& linkId) const;
    static QString scopeName(api::MeetingShareLink::Scope scope);

    Q_INVOKABLE void retry() { loadLinks(); }
    Q_INVOKABLE void copyURL(const QString& linkId);
    // The turn-off button: asks for confirmation.
    Q_INVOKABLE void askTurnOff(const QString& linkId);
    Q_INVOKABLE void cancelTurnOff();
    // The confirmation's destructive button.
    Q_INVOKABLE void confirmTurnOff();

    QCoro::Task<> loadLinks();
    QCoro::Task<> turnOff(QString linkId);

signals:
    void meetingIdChanged();
    void changed();

private:
    QCoro::Task<> clearCopiedLater(core::Generation::Token token);
    [[nodiscard]] const api::MeetingShareLink* find(const QString& id) const;

    std::shared_ptr<ShareLinkService> service_;
    ui::kit::TextClipboard* clipboard_ = nullptr;
    core::Clock* clock_ = nullptr;
    QString meetingId_;
    std::vector<api::MeetingShareLink> links_;
    bool loading_ = true;
    std::optional<QString> failure_;
    std::optional<QString> pending_;
    std::optional<QString> revoking_;
    std::optional<QString> copied_;
    core::Generation copyReset_;
};

}  // namespace velto::exporting::views
