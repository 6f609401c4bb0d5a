#pragma once
// Opening the application when the user logs in. The desktop starts, at login, every entry of the
// XDG autostart folders ($XDG_CONFIG_HOME/autostart first); the application's own entry is
// "<bundle identifier>.desktop" there, marked with the key "X-Velto-LoginItem" so that only an
// entry this application wrote is ever read as its own or removed.
//
// Statuses as the login item model knows them: an entry of ours that is not hidden is enabled;
// anything else is not registered. The desktop has no approval step, and the item always exists,
// so `requiresApproval` and `notFound` are never reported here (they stay for other back ends and
// the fake). Main thread; every call is synchronous.
#include <QString>
#include <stdexcept>

namespace velto::platform::loginitem {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// A register or unregister that failed; what() is the description shown to the user.
class LoginItemError : public std::runtime_error {
public:
    explicit LoginItemError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    [[nodiscard]] const QString& localizedDescription() const { return description_; }

private:
    QString description_;
};

class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    [[nodiscard]] virtual LoginItemStatus status() const = 0;
    // Both throw LoginItemError.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
    // The desktop's own list of login items; nothing to open where there is none.
    virtual void openLoginItemsSettings() = 0;
};

// The XDG autostart entry of the running executable.
class XdgAutostartService final : public LoginItemService {
public:
    struct Options {
        QString identifier;   // the bundle identifier: the entry's file name and our key's value
        QString executable;   // the program the entry starts (absolute path)
        QString displayName;  // the entry's Name
        // The folder that holds "autostart"; empty: $XDG_CONFIG_HOME (else ~/.config), read on each call.
        QString configHome;
    };

    static constexpr const char* ownKey = "X-Velto-LoginItem";

    explicit XdgAutostartService(Options options);

    [[nodiscard]] LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;
    void openLoginItemsSettings() override;

    // $XDG_CONFIG_HOME/autostart/<identifier>.desktop
    [[nodiscard]] QString entryPath() const;
    // The entry's whole text for the options given.
    [[nodiscard]] QString entryText() const;

    // One argument of an Exec line: quoted, with the characters that quoting reserves escaped,
    // "%" doubled, and the string escapes applied over that. Throws LoginItemError for a path
    // holding a control character other than tab, line feed or carriage return.
    static QString execArgument(const QString& argument);
    // A value of type string or localestring ("\\", "\n", "\t", "\r" escaped).
    static QString escapedValue(const QString& value);

private:
    enum class Found { none, ours, foreign };
    struct Reading {
        Found found = Found::none;
        bool hidden = false;
    };
    [[nodiscard]] Reading read() const;

    Options options_;
};

}  // namespace velto::platform::loginitem
