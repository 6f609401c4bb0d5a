#pragma once
// The cache of signed links of Ask attachments, one per client. A link is served again while it
// expires more than expiryMargin after now; callers that want the same attachment while its link
// is being fetched share that one fetch, and its failure reaches each of them. The client empties
// the cache when the current session signs out; a fetch running then still stores its link.
//
// Like its client, the cache lives on one thread: its maps are touched only from there, between
// the waits of its callers. A fetch runs on its own, not as a part of the caller that started it:
// a caller that stops waiting ends neither the fetch nor the other callers' waits.
#include "api/AskRecords.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {

// One fetch in flight, shared by its callers.
class AskLinkFlight : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    std::optional<AskAttachmentLink> link;
    std::exception_ptr error;
signals:
    void done();
};

class AskFileLinks {
public:
    using Clock = std::function<QDateTime()>;
    using Fetch = std::function<QCoro::Task<AskAttachmentLink>(QString attachmentId)>;
    using Link = AskAttachmentLink;

    static constexpr std::chrono::seconds expiryMargin{60};

    // The clock defaults to the system's (UTC).
    explicit AskFileLinks(Clock now = {});
    AskFileLinks(const AskFileLinks&) = delete;
    AskFileLinks& operator=(const AskFileLinks&) = delete;

    // The URL to open for the attachment: the cached link while it is fresh, else the one fetch in
    // flight for the id, else a new fetch (stored on success; on failure nothing is stored and the
    // error is thrown to every caller that waited on it).
    QCoro::Task<QUrl> link(QString attachmentId, Fetch fetch);

    [[nodiscard]] std::optional<Link> cached(const QString& attachmentId) const;
    void store(const QString& attachmentId, Link link);
    // Empties the cache; fetches in flight go on.
    void clear();
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isFetching(const QString& attachmentId) const;

private:
    struct State {
        Clock now;
        QHash<QString, Link> cached;
        QHash<QString, std::shared_ptr<AskLinkFlight>> inFlight;
    };
    static QCoro::Task<void> runFetch(std::shared_ptr<State> state, QString attachmentId,
                                      std::shared_ptr<AskLinkFlight> flight, Fetch fetch);
    // Kept by running fetches too, so one that ends after the client still has somewhere to write.
    std::shared_ptr<State> state_;
};

}  // namespace velto::api
