#pragma once

#include "store/MeetingLibrary.h"

namespace velto::store {

// The arguments of a query whose own come first and the owner scope's after them.
inline Arguments withScope(Arguments head, const MeetingLibrary::Scope& scope) {
    for (const auto& a : scope.arguments) head.push_back(a);
    return head;
}

}  // namespace velto::store
