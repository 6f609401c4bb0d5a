#pragma once
// Whether the computer has a usable network path, as one process-wide observable Boolean.
//
// The monitor behind it is a NetworkPathMonitor: the Qt one watches QNetworkInformation's
// reachability; where no back end loads (a headless machine without NetworkManager) it reports
// nothing and the application stays online. Tests use FakeNetworkPathMonitor.
//
// Path updates may arrive on any thread; isOnline is written only on the object's own (main)
// thread, and observers are told only when the value changes.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace velto::platform::network {

class NetworkPathMonitor {
public:
    // `satisfied`: true when the path can carry traffic; every other state counts as offline.
    using Handler = std::function<void(bool satisfied)>;
    virtual ~NetworkPathMonitor() = default;
    // Starts delivering updates to the handler (from any thread); called once.
    virtual void start(Handler handler) = 0;
};

// QNetworkInformation's reachability: Online is satisfied; Disconnected, Local and Site are not;
// Unknown reports nothing. Without a loadable back end it reports nothing at all.
class QtNetworkPathMonitor final : public NetworkPathMonitor {
public:
    void start(Handler handler) override;
    // Whether a QNetworkInformation back end loaded.
    [[nodiscard]] bool hasBackend() const { return hasBackend_; }

private:
    bool hasBackend_ = false;
};

// Updates delivered by the test, from whatever thread it calls update() on.
class FakeNetworkPathMonitor final : public NetworkPathMonitor {
public:
    void start(Handler handler) override { handler_ = std::move(handler); }
    void update(bool satisfied) {
        if (handler_) handler_(satisfied);
    }

private:
    Handler handler_;
};

class Connectivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    // Starts the monitor; isOnline is true until its first update is applied.
    explicit Connectivity(std::unique_ptr<NetworkPathMonitor> monitor, QObject* parent = nullptr);
    ~Connectivity() override;

    // The process-wide monitor over QNetworkInformation, created on first use (on the main thread).
    static Connectivity& shared();

    [[nodiscard]] bool isOnline() const { return isOnline_; }

signals:
    void isOnlineChanged(bool isOnline);

private:
    void apply(bool satisfied);

    std::unique_ptr<NetworkPathMonitor> monitor_;
    bool isOnline_ = true;
};

}  // namespace velto::platform::network
