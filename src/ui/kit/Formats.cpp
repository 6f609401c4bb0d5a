#include "ui/kit/Formats.h"

#include "core/Strings.h"

#include <QLocale>

namespace velto::ui {

QString VeltoStrings::text(const QString& key) const {
    const QByteArray utf8 = key.toUtf8();
    return strings::text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString VeltoStrings::integer(qint64 number) const { return QLocale().toString(number); }

}  // namespace velto::ui
