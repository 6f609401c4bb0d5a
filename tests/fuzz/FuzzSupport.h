#pragma once
// What every fuzz target shares: one QCoreApplication for the process (created in
// LLVMFuzzerInitialize), an in-memory preference store, quiet logging, and a wait that runs a task
// to its end and swallows what it throws (an error is a fine answer to bad input; a crash is not).
#include "core/Preferences.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace velto::fuzz {

inline void initialize(int* argc, char*** argv) {
    static QCoreApplication* app = nullptr;
    if (app) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings about bad input are expected by the thousand; keep the fuzzer's output readable.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    app = new QCoreApplication(*argc, *argv);
    static core::Preferences preferences;
    core::Preferences::setShared(&preferences);
}

// Runs the task on the event loop to its end; none when it threw.
template <class T>
auto finish(QCoro::Task<T>&& task) {
    return test::settle(std::move(task)).value;
}

// A property of the code under test does not hold: report it the way the fuzzer reports a crash.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace velto::fuzz

#define VELTO_FUZZ_CHECK(condition) \
    do {                            \
        if (!(condition)) ::velto::fuzz::broken(#condition); \
    } while (0)
