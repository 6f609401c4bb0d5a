// The search box's text as an FTS5 expression: whatever is typed, the expression is valid MATCH
// syntax for SQLite (run against a table made like the store's search index), and a text finds
// itself.
#include "FuzzSupport.h"
#include "store/MeetingLibrary.h"

#include <QString>
#include <sqlite3.h>
#include <string>

using namespace velto;

namespace {

struct Index {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* match = nullptr;
    Index() {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) fuzz::broken("sqlite open");
        const char* schema =
            "CREATE VIRTUAL TABLE search_index USING fts5(text, kind UNINDEXED, "
            "tokenize = 'unicode61 remove_diacritics 2')";
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) fuzz::broken(sqlite3_errmsg(db));
        sqlite3_prepare_v2(db, "INSERT INTO search_index(text, kind) VALUES (?, 'line')", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT count(*) FROM search_index WHERE search_index MATCH ?", -1, &match, nullptr);
        if (!insert || !match) fuzz::broken(sqlite3_errmsg(db));
    }
};

Index& index() {
    static Index* i = new Index;
    return *i;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Noncharacters beyond the first plane (U+1FFFE, …) never occur in typed or spoken text, and the
    // index's tables place them their own way: they are left out of the oracle.
    QString typed;
    for (const char32_t c : text.toUcs4()) {
        const char32_t kept = (c > 0xFFFF && QChar::isNonCharacter(c)) ? U'\uFFFD' : c;
        typed += QString::fromUcs4(&kept, 1);
    }
    text = typed;
    const auto expression = store::SearchQuery::matchExpression(text);
    if (!expression) return 0;
    Index& i = index();
    sqlite3_exec(i.db, "DELETE FROM search_index", nullptr, nullptr, nullptr);
    // The document is the typed text itself; SQLite's tokenizer stops at a NUL, so those become spaces.
    const std::string document = QString(text).replace(QChar(0), QLatin1Char(' ')).toStdString();
    sqlite3_bind_text(i.insert, 1, document.data(), int(document.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(i.insert) != SQLITE_DONE) fuzz::broken(sqlite3_errmsg(i.db));
    sqlite3_reset(i.insert);

    const std::string query = expression->toStdString();
    sqlite3_bind_text(i.match, 1, query.data(), int(query.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(i.match);
    if (step != SQLITE_ROW) {
        std::fprintf(stderr, "MATCH %s: %s\n", query.c_str(), sqlite3_errmsg(i.db));
        fuzz::broken("the expression is not valid MATCH syntax");
    }
    const int found = sqlite3_column_int(i.match, 0);
    sqlite3_reset(i.match);
    // A few characters changed category after Unicode 6.1 (U+1CF3 became a letter, say), which
    // the index's tables cannot know: the text must find itself only when all its characters come
    // from blocks whose categories have stayed the same.
    bool stable = true;
    for (const char32_t c : text.toUcs4())
        stable = stable && (c < 0x0530 || (c >= 0x4E00 && c <= 0x9FCC) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD);
    if (stable && found != 1) {
        std::fprintf(stderr, "MATCH %s did not find its own text\n", query.c_str());
        fuzz::broken("a text does not find itself");
    }
    return 0;
}
