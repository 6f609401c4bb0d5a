#include "platform/loginitem/LoginItemService.h"

#include "core/Logging.h"
#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

VELTO_LOGGING_CATEGORY(lcLoginItem, "velto.loginitem")

namespace velto::platform::loginitem {

namespace {

QString failure(const QString& path, const QString& reason) {
    return core::strings::substitute(core::strings::text("mac.settings.login.error"), {QDir::toNativeSeparators(path), reason});
}

bool isTrue(const QString& value) { return value.trimmed() == QLatin1String("true"); }
bool isFalse(const QString& value) { return value.trimmed() == QLatin1String("false"); }

}  // namespace

XdgAutostartService::XdgAutostartService(Options options) : options_(std::move(options)) {}

QString XdgAutostartService::entryPath() const {
    const QString home = options_.configHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : options_.configHome;
    return home + QStringLiteral("/autostart/") + options_.identifier + QStringLiteral(".desktop");
}

QString XdgAutostartService::escapedValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    return out;
}

QString XdgAutostartService::execArgument(const QString& argument) {
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; a literal '%' is "%%" (no
    // field code may come from a path). The string escapes apply to the whole value afterwards,
    // so a backslash of the path ends as four.
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        const ushort u = c.unicode();
        if ((u < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || u == 0x7f)
            throw LoginItemError(failure(argument, core::strings::text("mac.settings.login.error.control_character")));
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapedValue(quoted);
}

QString XdgAutostartService::entryText() const {
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Version=1.4\n"
        << "Name=" << escapedValue(options_.displayName) << "\n"
        << "Exec=" << execArgument(options_.executable) << "\n"
        << "Icon=" << escapedValue(options_.identifier) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n"
        << ownKey << "=" << escapedValue(options_.identifier) << "\n";
    return text;
}

XdgAutostartService::Reading XdgAutostartService::read() const {
    Reading reading;
    const QString path = entryPath();
    if (!QFileInfo::exists(path)) return reading;
    QFile file(path);
    // A file that cannot be read is not known to be ours, so it is never touched.
    reading.found = Found::foreign;
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return reading;
    bool inMainGroup = false;
    bool ours = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String(ownKey)) ours = !value.isEmpty();
        else if (key == QLatin1String("Hidden") && isTrue(value)) reading.hidden = true;
        else if (key == QLatin1String("X-GNOME-Autostart-enabled") && isFalse(value)) reading.hidden = true;
    }
    if (ours) reading.found = Found::ours;
    return reading;
}

LoginItemStatus XdgAutostartService::status() const {
    const Reading reading = read();
    return reading.found == Found::ours && !reading.hidden ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

void XdgAutostartService::registerItem() {
    const QString path = entryPath();
    if (options_.executable.isEmpty() || !QFileInfo(options_.executable).isAbsolute())
        throw LoginItemError(failure(path, core::strings::text("mac.settings.login.error.no_program")));
    if (read().found == Found::foreign) {
        qCWarning(lcLoginItem, "An autostart entry not written by Velto is in the way; left as it is");
        throw LoginItemError(core::strings::substitute(core::strings::text("mac.settings.login.error.foreign"), {QDir::toNativeSeparators(path)}));
    }
    const QString text = entryText();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw LoginItemError(failure(path, core::strings::text("mac.settings.login.error.no_folder")));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw LoginItemError(failure(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) throw LoginItemError(failure(path, file.errorString()));
    qCInfo(lcLoginItem, "Velto opens at login");
}

void XdgAutostartService::unregisterItem() {
    if (read().found != Found::ours) return;
    QFile file(entryPath());
    if (!file.remove()) throw LoginItemError(failure(file.fileName(), file.errorString()));
    qCInfo(lcLoginItem, "Velto no longer opens at login");
}

void XdgAutostartService::openLoginItemsSettings() {
    // Every desktop keeps its own startup list; the entry itself is all there is to show.
    qCInfo(lcLoginItem, "No login items settings to open on this desktop");
}

}  // namespace velto::platform::loginitem
