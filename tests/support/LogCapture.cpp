#include "support/LogCapture.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace velto::test {
namespace {
std::mutex mutex;
std::vector<LogLine>* captured = nullptr;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        std::lock_guard lock(mutex);
        if (captured) captured->push_back({QString::fromUtf8(context.category ? context.category : ""), message});
    }
    if (previous) previous(type, context, message);
}
}  // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(mutex);
    captured = new std::vector<LogLine>;
    previous = qInstallMessageHandler(handler);
    // Debug and info lines are captured too.
    QLoggingCategory::setFilterRules(QStringLiteral("velto.*=true"));
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous);
    std::lock_guard lock(mutex);
    delete captured;
    captured = nullptr;
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex);
    return captured ? *captured : std::vector<LogLine>{};
}

bool LogCapture::contains(const QString& fragment) const {
    for (const auto& line : lines())
        if (line.message.contains(fragment)) return true;
    return false;
}

bool LogCapture::anyContains(const QString& fragment, const QString& category) const {
    for (const auto& line : lines())
        if (line.category == category && line.message.contains(fragment)) return true;
    return false;
}

QString LogCapture::all() const {
    QStringList out;
    for (const auto& line : lines()) out << line.message;
    return out.join(QLatin1Char('\n'));
}

}  // namespace velto::test
