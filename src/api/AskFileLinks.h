#pragma once
// The cache of signed links of Ask attachments, one per client. The Ask session fills it; the client
// empties it when the current session signs out.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <mutex>
#include <optional>

namespace velto::api {

class AskFileLinks {
public:
    struct Link {
        QUrl url;
        QDateTime expiresAt;
    };
    [[nodiscard]] std::optional<Link> cached(const QString& fileId) const {
        std::lock_guard lock(mutex_);
        auto it = links_.constFind(fileId);
        if (it == links_.constEnd()) return std::nullopt;
        return *it;
    }
    void store(const QString& fileId, Link link) {
        std::lock_guard lock(mutex_);
        links_.insert(fileId, std::move(link));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        links_.clear();
    }
    [[nodiscard]] bool isEmpty() const {
        std::lock_guard lock(mutex_);
        return links_.isEmpty();
    }

private:
    mutable std::mutex mutex_;
    QHash<QString, Link> links_;
};

}  // namespace velto::api
