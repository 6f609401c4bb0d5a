#pragma once
// Readings set by a test.

#include "platform/system/SystemInfo.h"

#include <atomic>

namespace velto::platform::system {

class FakeSystemInfo final : public SystemInfo {
public:
    [[nodiscard]] double footprintMB() const override { return footprint.load(); }
    [[nodiscard]] double cpuSeconds() const override { return cpu.load(); }
    [[nodiscard]] std::optional<std::string> machineModel() const override { return model; }
    [[nodiscard]] std::optional<uint64_t> physicalMemoryBytes() const override { return memoryBytes; }
    [[nodiscard]] int activeProcessors() const override { return processors; }
    [[nodiscard]] bool lowPowerMode() const override { return lowPower; }

    std::atomic<double> footprint{0};
    std::atomic<double> cpu{0};
    std::optional<std::string> model;
    std::optional<uint64_t> memoryBytes;
    int processors = 1;
    bool lowPower = false;
};

}  // namespace velto::platform::system
