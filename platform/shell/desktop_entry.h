#pragma once
// The few keys of a desktop entry file that a file manager shows (internal to platform/shell).

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct DesktopEntry {
    std::string name;  // Name, in the user's language where the entry has it
    std::string icon;  // Icon: a theme icon's name or an absolute path
};

// The keys of the group [Desktop Entry]; empty ones when the file cannot be read. `locale`
// is a POSIX locale name ("ja_JP.UTF-8"); empty: the one of LC_ALL, LC_MESSAGES or LANG.
DesktopEntry ReadDesktopEntry(const std::filesystem::path& file, std::string_view locale = {});
DesktopEntry ParseDesktopEntry(std::string_view text, std::string_view locale);

}  // namespace platform
