#pragma once
// A counter that stale asynchronous results check against: take a token before an await, and
// drop the result when the generation moved on meanwhile.

#include <atomic>
#include <cstdint>

namespace velto::core {
class Generation {
public:
    using Token = uint64_t;
    [[nodiscard]] Token current() const { return value_.load(std::memory_order_acquire); }
    Token advance() { return value_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    [[nodiscard]] bool isCurrent(Token token) const { return token == current(); }

private:
    std::atomic<uint64_t> value_{0};
};
}  // namespace velto::core
