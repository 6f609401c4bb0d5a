#pragma once
#include "core/Logging.h"

namespace velto::store {
VELTO_DECLARE_LOGGING_CATEGORY(lcStore)
}
