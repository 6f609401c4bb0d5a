#include "platform/system/SystemInfo.h"

#include <QFile>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace velto::platform::system {
namespace {

std::optional<std::string> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // /proc and /sys files report size 0: read until the end.
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string trimmed(std::string text) {
    // Device-tree strings end in NUL; firmware strings often in a newline or blanks.
    const auto keep = [](unsigned char c) { return c != 0 && !std::isspace(c); };
    auto first = std::find_if(text.begin(), text.end(), keep);
    auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    if (first >= last) return {};
    return std::string(first, last);
}

}  // namespace

const SystemInfo& SystemInfo::real() {
    static const LinuxSystemInfo info;
    return info;
}

LinuxSystemInfo::LinuxSystemInfo(QString procRoot, QString sysRoot) : proc_(std::move(procRoot)), sys_(std::move(sysRoot)) {}

std::optional<uint64_t> LinuxSystemInfo::kilobytesField(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    const std::string prefix = key + ":";
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::istringstream value(line.substr(prefix.size()));
        uint64_t number = 0;
        std::string unit;
        if (!(value >> number)) return std::nullopt;
        value >> unit;
        if (!unit.empty() && unit != "kB") return std::nullopt;
        return number;
    }
    return std::nullopt;
}

double LinuxSystemInfo::footprintMB() const {
    const auto status = readSmallFile(proc_ + QStringLiteral("/self/status"));
    if (!status) return -1;
    const auto anon = kilobytesField(*status, "RssAnon");
    if (!anon) return -1;
    // Kernels without swap accounting leave VmSwap out; that reads as none swapped.
    const uint64_t swapped = kilobytesField(*status, "VmSwap").value_or(0);
    return static_cast<double>(*anon + swapped) / 1024.0;
}

double LinuxSystemInfo::cpuSeconds() const {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1'000'000.0;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<std::string> LinuxSystemInfo::machineModel() const {
    for (const auto& path : {sys_ + QStringLiteral("/class/dmi/id/product_name"),
                             sys_ + QStringLiteral("/firmware/devicetree/base/model")}) {
        if (auto text = readSmallFile(path)) {
            auto model = trimmed(*text);
            if (!model.empty()) return model;
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> LinuxSystemInfo::physicalMemoryBytes() const {
    const auto meminfo = readSmallFile(proc_ + QStringLiteral("/meminfo"));
    if (!meminfo) return std::nullopt;
    const auto kb = kilobytesField(*meminfo, "MemTotal");
    if (!kb) return std::nullopt;
    return *kb * 1024;
}

std::optional<int> LinuxSystemInfo::countCpuList(const std::string& text) {
    const std::string list = trimmed(text);
    if (list.empty()) return std::nullopt;
    int count = 0;
    std::istringstream ranges(list);
    std::string range;
    while (std::getline(ranges, range, ',')) {
        const auto dash = range.find('-');
        try {
            size_t used = 0;
            if (dash == std::string::npos) {
                std::stoi(range, &used);
                if (used != range.size()) return std::nullopt;
                ++count;
            } else {
                const std::string a = range.substr(0, dash), b = range.substr(dash + 1);
                size_t usedA = 0, usedB = 0;
                const int from = std::stoi(a, &usedA), to = std::stoi(b, &usedB);
                if (usedA != a.size() || usedB != b.size() || to < from) return std::nullopt;
                count += to - from + 1;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return count;
}

int LinuxSystemInfo::activeProcessors() const {
    if (auto online = readSmallFile(sys_ + QStringLiteral("/devices/system/cpu/online"))) {
        if (auto count = countCpuList(*online); count && *count > 0) return *count;
    }
    // Without the sysfs list, count the processors /proc/cpuinfo describes.
    int count = 0;
    if (auto cpuinfo = readSmallFile(proc_ + QStringLiteral("/cpuinfo"))) {
        std::istringstream lines(*cpuinfo);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("processor", 0) == 0 && line.find(':') != std::string::npos) ++count;
        }
    }
    return std::max(count, 1);
}

bool LinuxSystemInfo::lowPowerMode() const {
    const auto profile = readSmallFile(sys_ + QStringLiteral("/firmware/acpi/platform_profile"));
    return profile && trimmed(*profile) == "low-power";
}

}  // namespace velto::platform::system
