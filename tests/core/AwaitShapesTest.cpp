// The one shape of `co_await` that GCC 12 compiles wrong (src/README.md, "Awaiting a named task"):
// a value built in braces (an aggregate argument, an awaiter) or a lambda that copies what it
// captures, inside the awaited expression, is destroyed at the end of the full expression and again
// with the coroutine's frame. The tree's sources must not hold it; the reader below is checked on
// the shapes first, so that a reader that sees nothing cannot pass the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Finding {
    int line = 0;
    std::string why;
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments and the insides of string and character literals blanked, lines kept.
std::string withoutCommentsAndLiterals(const std::string& text) {
    std::string out = text;
    enum { code, line, block, string, character, raw } state = code;
    std::string rawEnd;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '/') state = line;
            else if (c == '/' && next == '*') state = block, out[i] = ' ', out[++i] = ' ';
            else if (c == 'R' && next == '"' && (i == 0 || !isWordChar(out[i - 1]))) {
                const auto open = out.find('(', i + 2);
                rawEnd = ")" + out.substr(i + 2, open - i - 2) + "\"";
                state = raw;
                i = open;
            } else if (c == '"') state = string;
            else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1])))) state = character;
            break;
        case line:
            if (c == '\n') state = code;
            else out[i] = ' ';
            break;
        case block:
            if (c == '*' && next == '/') state = code, out[i] = ' ', out[++i] = ' ';
            else if (c != '\n') out[i] = ' ';
            break;
        case string:
        case character:
            if (c == '\\') out[i] = ' ', out[++i] = ' ';
            else if (c == (state == string ? '"' : '\'')) state = code;
            else if (c != '\n') out[i] = ' ';
            break;
        case raw:
            if (out.compare(i, rawEnd.size(), rawEnd) == 0) i += rawEnd.size() - 1, state = code;
            else if (c != '\n') out[i] = ' ';
            break;
        }
    }
    return out;
}

// Whether a lambda's captures copy anything: every capture but `&`, `&name`, `&name = …` and
// `this` does.
bool copiesCaptures(const std::string& captures) {
    std::stringstream list(captures);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto first = item.find_first_not_of(" \t\n");
        if (first == std::string::npos) continue;
        item = item.substr(first, item.find_last_not_of(" \t\n") - first + 1);
        if (item[0] == '&' || item == "this") continue;
        return true;
    }
    return false;
}

// The faulting shapes in a source file's text, at the lines of their `co_await`.
std::vector<Finding> faultingAwaits(const std::string& source) {
    const std::string text = withoutCommentsAndLiterals(source);
    std::vector<Finding> found;
    for (auto at = text.find("co_await"); at != std::string::npos; at = text.find("co_await", at + 8)) {
        if ((at > 0 && isWordChar(text[at - 1])) || (at + 8 < text.size() && isWordChar(text[at + 8]))) continue;
        const int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        int depth = 0;
        std::string why;
        for (std::size_t i = at + 8; i < text.size() && why.empty(); ++i) {
            const char c = text[i];
            if (c == '[') {
                std::size_t before = i;
                while (before > at + 8 && std::isspace(static_cast<unsigned char>(text[before - 1]))) --before;
                const char prev = text[before - 1];
                const bool subscript = isWordChar(prev) || prev == ')' || prev == ']';
                const auto close = text.find(']', i);
                if (!subscript && close != std::string::npos) {
                    auto after = text.find_first_not_of(" \t\n", close + 1);
                    const bool lambda = after != std::string::npos &&
                                        (text[after] == '(' || text[after] == '{' ||
                                         text.compare(after, 7, "mutable") == 0 || text.compare(after, 2, "->") == 0);
                    if (lambda) {
                        if (copiesCaptures(text.substr(i + 1, close - i - 1))) {
                            why = "a lambda that copies what it captures";
                            break;
                        }
                        // A lambda that copies nothing is safe: skip to the end of its body.
                        auto body = text.find('{', close);
                        int inner = 0;
                        for (i = body; i < text.size(); ++i) {
                            if (text[i] == '{') ++inner;
                            else if (text[i] == '}' && --inner == 0) break;
                        }
                        continue;
                    }
                }
                ++depth;
            } else if (c == '(') {
                ++depth;
            } else if (c == '{') {
                why = "a value built in braces";
            } else if (c == ')' || c == ']' || c == '}') {
                if (depth-- == 0) break;
            } else if ((c == ';' || c == ',') && depth == 0) {
                break;
            }
        }
        if (!why.empty()) found.push_back({line, why});
    }
    return found;
}

TEST(AwaitShapes, TheReaderFindsTheShapesThatFaultAndOnlyThose) {
    struct Case {
        const char* code;
        bool faults;
    };
    const Case cases[] = {
        {"auto r = co_await takes(Agg{Tracked{1}, \"x\"});", true},
        {"auto r = co_await takes({Tracked{1}, \"x\"});", true},
        {"auto r = co_await takes(make(Agg{Tracked{1}}));", true},
        {"auto r = co_await Awaiter{state.get()};", true},
        {"auto r = co_await run([copy] { return copy.size(); });", true},
        {"auto r = co_await run([=]() mutable { return copy.size(); });", true},
        {"auto r = co_await run([&x, y = std::move(z)] { return x; });", true},
        {"auto r = co_await takes(\n    Agg{one,\n        two});", true},
        {"auto t = takes(Agg{Tracked{1}});\nauto r = co_await t;", false},
        {"auto r = co_await plain();", false},
        {"auto r = co_await client.send(QStringLiteral(\"{x}\"), std::string(60, 'a'), id);", false},
        {"auto r = co_await run([] { return 9; });", false},
        {"auto r = co_await run([&] { return list[i]; });", false},
        {"auto r = co_await run([this, &x] { return x; });", false},
        {"auto r = co_await handlers[i](x);", false},
        {"if (!(co_await ready())) { return; }", false},
        {"for (auto& x : co_await all()) { use(x); }", false},
        {"// co_await f(Agg{1});\nauto r = co_await f(a); /* co_await g({1}) */", false},
        {"auto s = R\"(co_await f({1}))\"; co_await f(s);", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!faultingAwaits(c.code).empty(), c.faults) << c.code;
    }
    const auto findings = faultingAwaits("int a;\n\nauto r = co_await takes(Agg{1});\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, 3);
}

TEST(AwaitShapes, TheSourcesAwaitNothingBuiltInBracesAndNoLambdaThatCopiesItsCaptures) {
    const std::filesystem::path root(VELTO_SOURCE_DIR);
    std::vector<std::string> faults;
    int awaits = 0;
    for (const char* folder : {"src", "previews", "tests", "bench"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            if (entry.path().filename() == "AwaitShapesTest.cpp") continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            const std::string source = text.str();
            for (auto at = source.find("co_await"); at != std::string::npos; at = source.find("co_await", at + 8))
                ++awaits;
            for (const auto& finding : faultingAwaits(source))
                faults.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                                 std::to_string(finding.line) + ": " + finding.why);
        }
    }
    EXPECT_GT(awaits, 1000) << "the reader found almost no co_await: is the source folder right?";
    std::string list;
    for (const auto& fault : faults) list += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << "name these before awaiting (src/README.md, \"Awaiting a named task\"):" << list;
}

}  // namespace
