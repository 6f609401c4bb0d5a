#pragma once
// The appearance row of the general page: the three choices as tiles, the current one read from
// "app.appearance". A press stores the tile's choice; the theme is told only when the choice
// actually changes (not when the row first shows, not for the choice already made). Applying
// reads the stored choice, never the value that triggered it. Main thread.
#include "ui/settings/AppAppearance.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace velto::core {
class Preferences;
}

namespace velto::ui::settings {

// Gives the theme the stored choice: the desktop's appearance for system, else light or dark.
// The application calls it once at launch; the row on each change.
void applyStoredAppearance();

class AppearanceSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The stored text of the current choice: "system", "light" or "dark".
    Q_PROPERTY(QString appearance READ appearance NOTIFY appearanceChanged)
    // One entry per choice, in order: { value, title }.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    // The shared preference store and the theme.
    explicit AppearanceSettingsModel(QObject* parent = nullptr);
    AppearanceSettingsModel(core::Preferences& preferences, std::function<void()> apply, QObject* parent = nullptr);

    [[nodiscard]] QString appearance() const { return current_.storedText(); }
    [[nodiscard]] AppAppearance current() const { return current_; }
    [[nodiscard]] QVariantList options() const;

    // A tile's press: stores the choice's text ("system", "light" or "dark"); other texts are ignored.
    Q_INVOKABLE void choose(const QString& value);

signals:
    void appearanceChanged();

private:
    void follow();

    QPointer<core::Preferences> preferences_;
    std::function<void()> apply_;
    AppAppearance current_;
};

}  // namespace velto::ui::settings
