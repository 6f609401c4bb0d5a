#pragma once
// The desktop's appearance and accessibility settings, read through the desktop portal
// (org.freedesktop.portal.Settings on the session bus) and followed through its SettingChanged
// signal. Without a session bus or a portal nothing is known and every reading gives its default:
// no colour-scheme preference (light), animations on, text scale 1.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace velto::platform::desktop {

class DesktopSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* gnomeInterfaceNamespace = "org.gnome.desktop.interface";

    // The process-wide reader on the session bus (main thread); it starts reading when first used.
    static DesktopSettings& shared();
    // A reader on a given bus (tests); call start() to read.
    explicit DesktopSettings(const QDBusConnection& bus, QObject* parent = nullptr);

    // Asks the portal for every setting the application follows and subscribes to changes.
    // Answers arrive later; a missing portal leaves everything unknown.
    void start();

    std::optional<QVariant> value(const QString& ns, const QString& key) const;
    // "color-scheme": 0 no preference, 1 dark, 2 light; 0 when unknown.
    int colorScheme() const;
    // Whether the desktop asks for less motion ("reduced-motion" 1, or GNOME's animations off).
    bool reducedMotion() const;
    // GNOME's text scaling factor, 1 when unknown or out of range.
    double textScale() const;

signals:
    void settingChanged(const QString& ns, const QString& key);

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void store(const QString& ns, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    bool started_ = false;
    QHash<QString, QVariant> values_;  // "<namespace>\n<key>"
};

}  // namespace velto::platform::desktop
