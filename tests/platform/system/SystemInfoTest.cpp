#include "platform/system/SystemInfo.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using velto::platform::system::LinuxSystemInfo;

namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(SystemInfo, CpuListsCountEveryRange) {
    struct Case {
        const char* text;
        std::optional<int> count;
    };
    for (const Case& c : {Case{"0-7\n", 8}, Case{"0", 1}, Case{"0-3,6,8-9", 7}, Case{"", std::nullopt},
                          Case{"3-1", std::nullopt}, Case{"0-x", std::nullopt}, Case{"1,,2", std::nullopt}}) {
        EXPECT_EQ(LinuxSystemInfo::countCpuList(c.text), c.count) << c.text;
    }
}

TEST(SystemInfo, ReadsFixtureFolders) {
    velto::test::TempDir dir(false);
    const QString proc = dir.file("proc"), sys = dir.file("sys");
    write(proc + "/self/status", "Name:\tvelto\nVmRSS:\t  500000 kB\nRssAnon:\t  409600 kB\nRssFile:\t 90400 kB\nVmSwap:\t    2048 kB\n");
    write(proc + "/meminfo", "MemTotal:       18245222 kB\nMemFree:  1 kB\n");
    write(proc + "/cpuinfo", "processor\t: 0\nmodel name\t: x\n\nprocessor\t: 1\n");
    write(sys + "/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 11\n");
    write(sys + "/firmware/acpi/platform_profile", "low-power\n");

    LinuxSystemInfo info(proc, sys);
    EXPECT_DOUBLE_EQ(info.footprintMB(), 402.0);  // anonymous resident plus swapped, not file pages
    EXPECT_EQ(info.physicalMemoryBytes(), uint64_t(18245222) * 1024);
    EXPECT_EQ(info.machineModel(), "ThinkPad X1 Carbon Gen 11");
    EXPECT_EQ(info.activeProcessors(), 2);  // no sysfs list: counted from cpuinfo
    EXPECT_TRUE(info.lowPowerMode());

    write(sys + "/devices/system/cpu/online", "0-5\n");
    write(sys + "/firmware/acpi/platform_profile", "balanced\n");
    EXPECT_EQ(info.activeProcessors(), 6);
    EXPECT_FALSE(info.lowPowerMode());
}

TEST(SystemInfo, MissingReadingsFallBack) {
    velto::test::TempDir dir(false);
    const QString proc = dir.file("proc"), sys = dir.file("sys");
    write(sys + "/firmware/devicetree/base/model", QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    LinuxSystemInfo info(proc, sys);
    EXPECT_EQ(info.footprintMB(), -1);
    EXPECT_EQ(info.physicalMemoryBytes(), std::nullopt);
    EXPECT_EQ(info.machineModel(), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(info.activeProcessors(), 1);
    EXPECT_FALSE(info.lowPowerMode());

    write(sys + "/firmware/devicetree/base/model", "  \n");
    EXPECT_EQ(info.machineModel(), std::nullopt);
}

TEST(SystemInfo, RealReadingsOfThisProcess) {
    const auto& info = velto::platform::system::SystemInfo::real();
    std::vector<char> block(32 * 1024 * 1024, 1);  // dirty anonymous memory shows in the footprint
    EXPECT_GT(info.footprintMB(), 32.0);
    EXPECT_GE(info.cpuSeconds(), 0.0);
    ASSERT_TRUE(info.physicalMemoryBytes().has_value());
    EXPECT_GT(*info.physicalMemoryBytes(), uint64_t(64) << 20);
    EXPECT_GE(info.activeProcessors(), 1);
    volatile char keep = block[block.size() / 2];
    (void)keep;
}
