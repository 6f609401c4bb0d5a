#pragma once
// The reference for the accessibility back end's bulk reads: a subtree read element by element and
// attribute by attribute, and the check that a bulk read gives the same nodes.
#include "platform/accessibility/Accessibility.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velto::platform::accessibility::reference {

inline void walkAttributeByAttribute(const Element& e, std::optional<size_t> parent, std::vector<TreeNode>& out) {
    auto role = e.role();
    if (!role) return;
    const size_t index = out.size();
    out.push_back({*role, e.title(), e.description(), e.value(), e.classes(), e.subrole(), parent, index + 1});
    for (const auto& c : e.children()) walkAttributeByAttribute(c, index, out);
    out[index].end = out.size();
}

inline void expectSameNodes(const std::vector<TreeNode>& read, const std::vector<TreeNode>& reference) {
    ASSERT_EQ(read.size(), reference.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].role, reference[i].role) << i;
        EXPECT_EQ(read[i].title, reference[i].title) << i;
        EXPECT_EQ(read[i].description, reference[i].description) << i;
        EXPECT_EQ(read[i].value, reference[i].value) << i;
        EXPECT_EQ(read[i].classes, reference[i].classes) << i;
        EXPECT_EQ(read[i].subrole, reference[i].subrole) << i;
        EXPECT_EQ(read[i].parent, reference[i].parent) << i;
        EXPECT_EQ(read[i].end, reference[i].end) << i;
    }
}

}  // namespace velto::platform::accessibility::reference
