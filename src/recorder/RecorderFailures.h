#pragma once
// The text a failure shows in the recorder's problems and log lines: the user-facing description of
// the errors that have one, the exception's own text otherwise.
#include <QString>

#include <exception>

namespace velto::recorder {

// A full disk is told as what a person can act on (the folder, its disk, the room left), never in
// the store's or the encoder's words.
QString describeFailure(std::exception_ptr error);
// The exception's own text (or its user-facing description), as the log wants it.
QString describeRawFailure(std::exception_ptr error);
// `reason` as describeFailure tells it.
QString describeProblem(const QString& reason);

}  // namespace velto::recorder
