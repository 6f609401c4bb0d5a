#pragma once
// Captures log lines while alive, so tests can assert what was (and was not) logged.

#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

namespace velto::test {

struct LogLine {
    QString category;
    QString message;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    [[nodiscard]] std::vector<LogLine> lines() const;
    [[nodiscard]] bool contains(const QString& fragment) const;
    [[nodiscard]] bool anyContains(const QString& fragment, const QString& category) const;
    // Every captured message joined by newlines.
    [[nodiscard]] QString all() const;
};

}  // namespace velto::test
