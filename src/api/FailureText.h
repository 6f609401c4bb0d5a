#pragma once
// The text a person reads for a failed service call: the error's own localized description, an
// unknown exception's message, else the given fallback.
#include <QString>
#include <exception>

namespace velto::api {

QString failureText(const std::exception_ptr& error, const QString& fallback);

}  // namespace velto::api
