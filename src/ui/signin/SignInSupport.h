#pragma once
// What every sign-in screen shares: counting what a person typed in characters as they see them,
// the "numeric" test of codes (the decimal digits of every script), the trimming of addresses and
// codes, the sorting of a failed flow, and the analytics calls (replaceable in tests).
#include "api/APIError.h"
#include "diagnostics/Analytics.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::signin {

// User-perceived characters (grapheme clusters), not code units or bytes.
int characterCount(const QString& text);
// Every character is a decimal digit of some script ("0"–"9", "٣", "３" …); "½", letters and
// spaces are not. An empty text is not numeric.
bool isNumericText(const QString& text);
// The text without spaces and tabs at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString& text);

// A failed sign-in flow, sorted: the person cancelled, a second step is due, single sign-on is
// required, or anything else (with its localized description).
struct SignInFailure {
    enum class Kind { cancelled, twoStep, singleSignOn, other };
    Kind kind = Kind::other;
    std::optional<api::TwoStepSignInRequired> twoStep;
    QString description;
    // The service's case when the failure is an APIError.
    std::optional<api::APIError::Kind> apiKind;
    static SignInFailure of(std::exception_ptr error);
};

// What a call threw; none when it succeeded.
struct CallOutcome {
    std::exception_ptr error;
};
// Runs the call to its end and hands back what it threw.
inline QCoro::Task<CallOutcome> failureOf(QCoro::Task<void> call) {
    CallOutcome outcome;
    try {
        co_await call;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// The localized description of any failure a sign-in call raises.
QString describeSignInError(std::exception_ptr error);

struct SignInAnalytics {
    using Method = diagnostics::analytics::SignInMethod;
    using Reason = diagnostics::analytics::SignInFailureReason;
    std::function<void(Method)> started = [](Method method) { diagnostics::analytics::trackSignInStarted(method); };
    std::function<void(Method, Reason)> failed = [](Method method, Reason reason) {
        diagnostics::analytics::trackSignInFailed(method, reason);
    };
};

}  // namespace velto::ui::signin
