#include "platform/desktop/DesktopSettings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace velto::platform::desktop {
namespace {

Q_LOGGING_CATEGORY(lcDesktop, "velto.desktop")

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

QString slot(const QString& ns, const QString& key) { return ns + QLatin1Char('\n') + key; }

// A value as the portal sends it; older portals wrap Read's answer in one more variant.
QVariant unwrap(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            arg >> inner;
            return inner.variant();
        }
    }
    return v;
}

}  // namespace

DesktopSettings& DesktopSettings::shared() {
    static DesktopSettings* settings = [] {
        auto* s = new DesktopSettings(QDBusConnection::sessionBus());
        s->start();
        return s;
    }();
    return *settings;
}

DesktopSettings::DesktopSettings(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void DesktopSettings::start() {
    if (started_ || !bus_.isConnected()) return;
    started_ = true;
    bus_.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                 SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
    call << QStringList{QString::fromLatin1(appearanceNamespace), QString::fromLatin1(gnomeInterfaceNamespace)};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcDesktop) << "no desktop portal settings:" << reply.errorName();
            return;
        }
        const QDBusArgument all = reply.arguments().first().value<QDBusArgument>();
        all.beginMap();
        while (!all.atEnd()) {
            QString ns;
            QVariantMap values;
            all.beginMapEntry();
            all >> ns >> values;
            all.endMapEntry();
            for (auto it = values.cbegin(); it != values.cend(); ++it) store(ns, it.key(), it.value());
        }
        all.endMap();
    });
}

void DesktopSettings::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    store(ns, key, value.variant());
}

void DesktopSettings::store(const QString& ns, const QString& key, const QVariant& value) {
    const QVariant plain = unwrap(value);
    const QString at = slot(ns, key);
    if (values_.value(at) == plain && values_.contains(at)) return;
    values_.insert(at, plain);
    emit settingChanged(ns, key);
}

std::optional<QVariant> DesktopSettings::value(const QString& ns, const QString& key) const {
    const auto it = values_.constFind(slot(ns, key));
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

int DesktopSettings::colorScheme() const {
    const auto v = value(QString::fromLatin1(appearanceNamespace), QStringLiteral("color-scheme"));
    bool ok = false;
    const uint scheme = v ? v->toUInt(&ok) : 0;
    return ok && scheme <= 2 ? int(scheme) : 0;
}

bool DesktopSettings::reducedMotion() const {
    if (const auto v = value(QString::fromLatin1(appearanceNamespace), QStringLiteral("reduced-motion")))
        if (v->toUInt() == 1) return true;
    if (const auto v = value(QString::fromLatin1(gnomeInterfaceNamespace), QStringLiteral("enable-animations")))
        if (v->userType() == QMetaType::Bool && !v->toBool()) return true;
    return false;
}

double DesktopSettings::textScale() const {
    const auto v = value(QString::fromLatin1(gnomeInterfaceNamespace), QStringLiteral("text-scaling-factor"));
    bool ok = false;
    const double scale = v ? v->toDouble(&ok) : 1.0;
    return ok && scale >= 0.5 && scale <= 3.0 ? scale : 1.0;
}

}  // namespace velto::platform::desktop
