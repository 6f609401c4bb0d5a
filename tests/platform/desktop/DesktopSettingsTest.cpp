// The portal's settings as the reader sees them, from a fake portal on a private session bus.
#include "platform/desktop/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <gtest/gtest.h>

using velto::platform::desktop::DesktopSettings;

namespace {

using SettingsMap = QMap<QString, QVariantMap>;

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    SettingsMap values;

public slots:
    SettingsMap ReadAll(const QStringList& namespaces) {
        SettingsMap out;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (namespaces.isEmpty() || namespaces.contains(it.key())) out.insert(it.key(), it.value());
        return out;
    }

signals:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);
};

struct PortalBus {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    FakePortal portal;
    PortalBus() {
        qDBusRegisterMetaType<SettingsMap>();
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~PortalBus() {
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
};

// Until the reader has what the portal said (or a second has passed).
void settle(DesktopSettings& settings, int expectedChanges) {
    QSignalSpy changed(&settings, &DesktopSettings::settingChanged);
    while (changed.count() < expectedChanges && changed.wait(1000)) {}
}

}  // namespace

TEST(DesktopSettings, WithoutAPortalEverythingHasItsDefault) {
    DesktopSettings settings(QDBusConnection::sessionBus());
    QSignalSpy changed(&settings, &DesktopSettings::settingChanged);
    settings.start();
    EXPECT_FALSE(changed.wait(500));
    EXPECT_EQ(settings.colorScheme(), 0);
    EXPECT_FALSE(settings.reducedMotion());
    EXPECT_EQ(settings.textScale(), 1.0);
}

TEST(DesktopSettings, ReadsThePortalAndFollowsItsChanges) {
    struct Case { const char* ns; const char* key; QVariant value; int scheme; bool reduced; double scale; };
    const Case cases[] = {
        {"org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u), 1, false, 1.0},
        {"org.freedesktop.appearance", "color-scheme", QVariant::fromValue(2u), 2, false, 1.0},
        {"org.freedesktop.appearance", "color-scheme", QVariant::fromValue(7u), 0, false, 1.0},
        {"org.freedesktop.appearance", "reduced-motion", QVariant::fromValue(1u), 0, true, 1.0},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(false), 0, true, 1.0},
        {"org.gnome.desktop.interface", "enable-animations", QVariant(true), 0, false, 1.0},
        {"org.gnome.desktop.interface", "text-scaling-factor", QVariant(1.25), 0, false, 1.25},
        {"org.gnome.desktop.interface", "text-scaling-factor", QVariant(40.0), 0, false, 1.0},
    };
    for (const Case& c : cases) {
        PortalBus fake;
        fake.portal.values[QString::fromLatin1(c.ns)][QString::fromLatin1(c.key)] = c.value;
        DesktopSettings settings(QDBusConnection::sessionBus());
        QSignalSpy changed(&settings, &DesktopSettings::settingChanged);
        settings.start();
        ASSERT_TRUE(changed.wait(3000)) << c.key;
        EXPECT_EQ(settings.colorScheme(), c.scheme) << c.key;
        EXPECT_EQ(settings.reducedMotion(), c.reduced) << c.key;
        EXPECT_EQ(settings.textScale(), c.scale) << c.key;
    }

    PortalBus fake;
    fake.portal.values[QStringLiteral("org.freedesktop.appearance")][QStringLiteral("color-scheme")] = QVariant::fromValue(1u);
    DesktopSettings settings(QDBusConnection::sessionBus());
    settings.start();
    settle(settings, 1);
    ASSERT_EQ(settings.colorScheme(), 1);
    QSignalSpy changed(&settings, &DesktopSettings::settingChanged);
    emit fake.portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                    QDBusVariant(QVariant::fromValue(0u)));
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_EQ(settings.colorScheme(), 0);
}

#include "DesktopSettingsTest.moc"
