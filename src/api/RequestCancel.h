#pragma once
// How the caller of a service request ends it early, and the failure such a request ends with.
// Views hold these to stop their loads without reaching the service client itself.
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velto::api {

class ServiceConnection;

// Lets the caller of a request end it early: cancel() aborts the request's reply (at once when
// it is in flight, on sending when it is not sent yet), and the request then fails with
// RequestCancelled. Cancelling a request that has ended does nothing. One cancel serves one
// request at a time; others may follow it (`link`), so that one cancel ends several requests.
class RequestCancel {
public:
    void cancel() {
        cancelled_ = true;
        if (auto abort = std::exchange(abort_, {})) abort();
        for (const auto& follower : std::exchange(followers_, {}))
            if (const auto other = follower.lock()) other->cancel();
    }
    [[nodiscard]] bool cancelled() const { return cancelled_; }
    // `other` is cancelled with this one (at once when this one already is). Held weakly: a
    // follower that has gone is let go at the next link.
    void link(const std::shared_ptr<RequestCancel>& other) {
        if (!other) return;
        if (cancelled_) {
            other->cancel();
            return;
        }
        std::erase_if(followers_, [](const std::weak_ptr<RequestCancel>& follower) { return follower.expired(); });
        followers_.push_back(other);
    }
    // A fresh cancel of one request that ends with this one.
    [[nodiscard]] std::shared_ptr<RequestCancel> follower() {
        auto made = std::make_shared<RequestCancel>();
        link(made);
        return made;
    }

private:
    friend class ServiceConnection;
    bool cancelled_ = false;
    std::function<void()> abort_;
    std::vector<std::weak_ptr<RequestCancel>> followers_;
};

// A request ended by its caller's RequestCancel, or by the destruction of its client: neither a
// failure of the service nor of the connection.
class RequestCancelled : public std::runtime_error {
public:
    RequestCancelled() : std::runtime_error("the request was cancelled") {}
};

}  // namespace velto::api
