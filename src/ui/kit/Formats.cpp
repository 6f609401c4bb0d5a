#include "ui/kit/Formats.h"

#include "core/Strings.h"

#include <QLocale>
#include <cmath>

namespace velto::ui::kit {

QString VeltoStrings::text(const QString& key) const {
    const QByteArray utf8 = key.toUtf8();
    return core::strings::text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString fileSizeText(qint64 bytes) {
    if (bytes == 0) return core::strings::text("mac.formats.file_size.zero");
    const QLocale locale;
    const QString sign = bytes < 0 ? locale.negativeSign() : QString();
    // The magnitude as unsigned: the most negative count has no positive counterpart.
    const quint64 magnitude = bytes < 0 ? quint64(-(bytes + 1)) + 1 : quint64(bytes);
    if (magnitude == 1) return sign + core::strings::text("mac.formats.file_size.byte");
    if (magnitude < 1000) return sign + core::strings::format("mac.formats.file_size.bytes", {locale.toString(magnitude)});
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(magnitude) / 1000.0;
    int unit = 0;
    // Rounded as shown: 999,999 bytes are "1 MB", not "1,000 KB".
    auto digits = [](int u) { return u == 0 ? 0 : u == 1 ? 1 : 2; };
    while (unit < 5) {
        const double scale = std::pow(10.0, digits(unit));
        if (std::round(value * scale) / scale < 1000.0) break;
        value /= 1000.0;
        ++unit;
    }
    QString number = locale.toString(value, 'f', digits(unit));
    if (digits(unit) > 0) {
        const QString point = locale.decimalPoint();
        while (number.endsWith(locale.zeroDigit())) number.chop(locale.zeroDigit().size());
        if (number.endsWith(point)) number.chop(point.size());
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString VeltoStrings::integer(qint64 number) const { return QLocale().toString(number); }

}  // namespace velto::ui::kit
