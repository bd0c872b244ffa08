#include "platform/cd/drive_roots.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace cd {
namespace {
std::mutex g_mutex;
std::optional<std::vector<DriveRoot>> g_roots;
}  // namespace

std::vector<DriveRoot> DriveRoots() {
    {
        std::lock_guard lock(g_mutex);
        if (g_roots) return *g_roots;
    }
    std::vector<DriveRoot> roots{{'C', kDriveFixed, nullptr}};
    char letter = 'D';
    for (const DrivePtr& d : CdDrives()) {
        if (letter > 'Z') break;
        roots.push_back({letter++, kDriveCdRom, d});
    }
    return roots;
}

void SetDriveRoots(std::optional<std::vector<DriveRoot>> roots) {
    if (roots) {
        for (auto& r : *roots) r.letter = char(std::toupper(static_cast<unsigned char>(r.letter)));
        std::sort(roots->begin(), roots->end(),
                  [](const DriveRoot& a, const DriveRoot& b) { return a.letter < b.letter; });
    }
    std::lock_guard lock(g_mutex);
    g_roots = std::move(roots);
}

}  // namespace cd

std::uint32_t GetLogicalDriveStrings(std::span<char> buffer) {
    std::string text;
    for (const cd::DriveRoot& r : cd::DriveRoots()) {
        text += r.letter;
        text += ":\\";
        text += '\0';
    }
    if (buffer.size() < text.size() + 1) return std::uint32_t(text.size() + 1);
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    return std::uint32_t(text.size());
}

std::uint32_t GetDriveType(std::string_view root) {
    if (root.size() < 2 || root.size() > 3 || root[1] != ':') return kDriveNoRootDir;
    if (root.size() == 3 && root[2] != '\\') return kDriveNoRootDir;
    const char letter = char(std::toupper(static_cast<unsigned char>(root[0])));
    for (const cd::DriveRoot& r : cd::DriveRoots())
        if (r.letter == letter) return r.type;
    return kDriveNoRootDir;
}

}  // namespace platform
