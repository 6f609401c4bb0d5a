#pragma once
// "velto.integrations": the integrations client and the models over it share one category.
#include "core/Logging.h"

namespace velto::integrations {
VELTO_DECLARE_LOGGING_CATEGORY(lcIntegrations)
}
