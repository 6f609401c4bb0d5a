#pragma once
// Joins concurrent 401 answers into one token refresh. The client and its coordinator live on one
// thread (the session's), so the check of the store and of the refresh in flight, and the start of
// a new refresh, happen one request at a time; every 401 that arrives while a refresh runs awaits
// that same refresh.
#include "api/TokenStore.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {

class ServiceConnection;

class RefreshFlight : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    std::optional<SessionTokens> tokens;
    std::exception_ptr error;
    // Its coordinator was destroyed (with its client) while the refresh ran.
    bool coordinatorGone = false;
signals:
    void done();
};

class RefreshCoordinator {
public:
    RefreshCoordinator() = default;
    RefreshCoordinator(const RefreshCoordinator&) = delete;
    RefreshCoordinator& operator=(const RefreshCoordinator&) = delete;
    ~RefreshCoordinator() {
        if (inFlight_) inFlight_->coordinatorGone = true;
    }

    // The tokens to re-send with after `rejectedAccessToken` met a 401; throws when there are none.
    QCoro::Task<SessionTokens> refresh(QString rejectedAccessToken, ServiceConnection& client);
    [[nodiscard]] bool isRefreshing() const { return inFlight_ != nullptr; }

private:
    std::shared_ptr<RefreshFlight> inFlight_;
};

}  // namespace velto::api
