#pragma once
// The text a failure shows in the recorder's problems and log lines: the user-facing description of
// the errors that have one, the exception's own text otherwise.
#include <QString>

#include <exception>

namespace velto::recorder {

QString describeFailure(std::exception_ptr error);

}  // namespace velto::recorder
