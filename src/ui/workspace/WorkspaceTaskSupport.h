#pragma once
// What the workspace settings' models share: the text a person reads for a failed call, and a
// task run to its end on its own (a button's action, not tied to the view that started it).
#include "api/FailureText.h"
#include "core/Strings.h"

#include <exception>
#include <qcoro/qcorotask.h>

namespace velto::ui::workspace::detail {

inline QString describe(const std::exception_ptr& error) {
    return api::failureText(error, core::strings::text("common.error"));
}

inline QCoro::Task<void> detached(QCoro::Task<void> task) { co_await std::move(task); }

}  // namespace velto::ui::workspace::detail
