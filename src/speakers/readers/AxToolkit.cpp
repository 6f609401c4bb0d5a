#include "speakers/readers/AxToolkit.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <vector>

namespace velto::speakers {

int64_t graphemeCount(const std::string& text) {
    const QString s = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int64_t count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

std::string trimBlanks(const std::string& text) {
    const QString s = QString::fromStdString(text);
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && blank(s.at(start))) ++start;
    while (end > start && blank(s.at(end - 1))) --end;
    return s.mid(start, end - start).toStdString();
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool plausibleName(const std::string& name) {
    const auto n = graphemeCount(name);
    return n >= 2 && n <= 60;
}

void walkLevels(const ax::Element& root, int maxLevels, int64_t budget,
                const std::function<bool(const ax::Element&)>& visit,
                const std::function<bool(const ax::Element&)>& enter) {
    std::vector<ax::Element> level{root};
    int64_t visited = 0;
    for (int depth = 0; depth < maxLevels && !level.empty(); ++depth) {
        if (budget >= 0 && visited >= budget) return;
        visited += static_cast<int64_t>(level.size());
        std::vector<ax::Element> next;
        for (const auto& element : level) {
            if (visit(element)) return;
            if (enter && !enter(element)) continue;
            for (auto& child : element.children()) next.push_back(std::move(child));
        }
        level = std::move(next);
    }
}

std::optional<ax::Element> findInLevels(int levels, const ax::Element& root,
                                        const std::function<bool(const ax::Element&)>& match) {
    std::optional<ax::Element> found;
    walkLevels(
        root, levels, -1,
        [&](const ax::Element& e) {
            if (!match(e)) return false;
            found = e;
            return true;
        },
        [](const ax::Element& e) {
            const auto role = e.role();
            return role != ax::Role::tabGroup && role != ax::Role::toolbar;
        });
    return found;
}

namespace CallMicLabel {

namespace {
std::string lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }
}  // namespace

std::optional<bool> meetMuted(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    const auto l = lower(*label);
    if (startsWith(l, "turn on microphone")) return true;
    if (startsWith(l, "turn off microphone")) return false;
    return std::nullopt;
}

std::optional<bool> zoomWebMuted(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    const auto l = lower(*label);
    if (startsWith(l, "unmute my microphone")) return true;
    if (startsWith(l, "mute my microphone")) return false;
    return std::nullopt;
}

}  // namespace CallMicLabel

}  // namespace velto::speakers
