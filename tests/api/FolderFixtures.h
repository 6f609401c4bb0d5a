#pragma once
// The folder answers of tests/api/fixtures/folders, read as JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace velto::api::testing {

inline nlohmann::json folderFixture(const std::string& name) {
    const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/api/fixtures/folders/" + name);
    EXPECT_TRUE(in.good()) << name;
    return nlohmann::json::parse(in);
}

}  // namespace velto::api::testing
