#pragma once
// Readings of this process and this machine, from /proc and /sys.
//  - footprintMB: the process's own dirty memory in MiB (resident anonymous pages plus what of them
//    is swapped out; the pages of mapped files and libraries, which the kernel can drop, are left out);
//    -1 when it cannot be read.
//  - cpuSeconds: user plus system CPU time of the process.
//  - machineModel: the product name the firmware gives (DMI, or the device tree on boards), or nothing.
//  - physicalMemoryBytes: the installed memory as the kernel counts it (MemTotal).
//  - activeProcessors: the processors online now.
//  - lowPowerMode: the firmware's platform profile is "low-power" (what the power-saver profile sets).
// A fake for tests sits beside the real readings (FakeSystemInfo.h).

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace velto::platform::system {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    [[nodiscard]] virtual double footprintMB() const = 0;
    [[nodiscard]] virtual double cpuSeconds() const = 0;
    [[nodiscard]] virtual std::optional<std::string> machineModel() const = 0;
    [[nodiscard]] virtual std::optional<uint64_t> physicalMemoryBytes() const = 0;
    [[nodiscard]] virtual int activeProcessors() const = 0;
    [[nodiscard]] virtual bool lowPowerMode() const = 0;

    // The readings of the running process and machine.
    static const SystemInfo& real();
};

class LinuxSystemInfo final : public SystemInfo {
public:
    // The roots of /proc and /sys; tests point them at fixture folders.
    explicit LinuxSystemInfo(QString procRoot = QStringLiteral("/proc"), QString sysRoot = QStringLiteral("/sys"));

    [[nodiscard]] double footprintMB() const override;
    [[nodiscard]] double cpuSeconds() const override;
    [[nodiscard]] std::optional<std::string> machineModel() const override;
    [[nodiscard]] std::optional<uint64_t> physicalMemoryBytes() const override;
    [[nodiscard]] int activeProcessors() const override;
    [[nodiscard]] bool lowPowerMode() const override;

    // "0-3,6,8-9" → 7; nothing for text that is not such a list.
    static std::optional<int> countCpuList(const std::string& text);
    // The value in kB of a "Key:   123 kB" line of a /proc status-style text.
    static std::optional<uint64_t> kilobytesField(const std::string& text, const std::string& key);

private:
    QString proc_;
    QString sys_;
};

}  // namespace velto::platform::system
