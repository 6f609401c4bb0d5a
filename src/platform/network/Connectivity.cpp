#include "platform/network/Connectivity.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkInformation>

Q_LOGGING_CATEGORY(lcConnectivity, "velto.connectivity")

namespace velto::platform::network {

void QtNetworkPathMonitor::start(Handler handler) {
    hasBackend_ = QNetworkInformation::loadDefaultBackend() ||
                  QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
    QNetworkInformation* information = hasBackend_ ? QNetworkInformation::instance() : nullptr;
    if (!information) {
        hasBackend_ = false;
        qCInfo(lcConnectivity, "no network information back end; treating the network as available");
        return;
    }
    auto report = [handler](QNetworkInformation::Reachability reachability) {
        if (reachability == QNetworkInformation::Reachability::Unknown) return;
        handler(reachability == QNetworkInformation::Reachability::Online);
    };
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, information, report);
    report(information->reachability());
}

Connectivity::Connectivity(std::unique_ptr<NetworkPathMonitor> monitor, QObject* parent)
    : QObject(parent), monitor_(std::move(monitor)) {
    QPointer<Connectivity> self(this);
    monitor_->start([self](bool satisfied) {
        // Only a weak hold: an update for an object that is gone does nothing.
        QObject* target = self.data();
        if (!target) return;
        QMetaObject::invokeMethod(
            target,
            [self, satisfied] {
                if (self) self->apply(satisfied);
            },
            Qt::QueuedConnection);
    });
}

Connectivity::~Connectivity() = default;

Connectivity& Connectivity::shared() {
    static Connectivity* instance = new Connectivity(std::make_unique<QtNetworkPathMonitor>());
    return *instance;
}

void Connectivity::apply(bool satisfied) {
    if (satisfied == isOnline_) return;
    isOnline_ = satisfied;
    qCInfo(lcConnectivity, "network %s", satisfied ? "available" : "unavailable");
    emit isOnlineChanged(isOnline_);
}

}  // namespace velto::platform::network
