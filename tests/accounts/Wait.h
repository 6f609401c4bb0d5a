#pragma once
// QCoro::waitFor never returns when the task throws (its nested loop is quit only on success).
// waitOrThrow runs the task to its end and rethrows what it threw.
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::test {

template <class T>
T waitOrThrow(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> inner, std::exception_ptr* out) -> QCoro::Task<void> {
            try {
                co_await inner;
            } catch (...) {
                *out = std::current_exception();
            }
        }(std::move(task), &error));
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        QCoro::waitFor([](QCoro::Task<T> inner, std::optional<T>* value, std::exception_ptr* out) -> QCoro::Task<void> {
            try {
                value->emplace(co_await inner);
            } catch (...) {
                *out = std::current_exception();
            }
        }(std::move(task), &result, &error));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

}  // namespace velto::test
