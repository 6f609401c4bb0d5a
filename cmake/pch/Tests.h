// Precompiled for the test programs: the common set and GoogleTest with its mocks.
#pragma once

#include "Common.h"

#if __has_include(<gtest/gtest.h>)
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
