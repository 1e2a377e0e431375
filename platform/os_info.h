// Facts about the running system for the About pages, read without
// starting any process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Free memory in bytes from the "MemFree:" line of a meminfo file (kB).
std::optional<uint64_t> AvailableMemory(const std::string& meminfo_path = "/proc/meminfo");

// "8,191": (bytes >> 20) + 0.1 - 1 megabytes, with thousands separators and
// no decimals; "unknown" when the figure cannot be read.
std::string AvailableMemoryText(std::optional<uint64_t> bytes);

// The system's name (PRETTY_NAME of os-release, else NAME, else the kernel's
// name) followed by the kernel release in brackets; "unknown" for parts that
// cannot be read.
std::string OperatingSystemName(const std::string& os_release_path = "/etc/os-release");

}  // namespace platform
