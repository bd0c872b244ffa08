#pragma once
// Whole-file reads and atomic rewrites for the settings files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Settings files above this size are not loaded (and therefore never rewritten).
inline constexpr std::size_t kMaxSettingsFileSize = 16u << 20;

enum class ReadStatus {
    Ok,
    Absent,      // the file or its folder does not exist
    Unreadable,  // no permission, not a regular file, too large, or a read error
};

struct FileContents {
    ReadStatus status = ReadStatus::Absent;
    std::string bytes;
};

FileContents ReadWholeFile(const std::filesystem::path& file,
                           std::size_t limit = kMaxSettingsFileSize);

// True when the file may be rewritten: its folder exists and is writable, and the file, if it
// exists, is a regular file that is writable. A file or folder without any write permission
// bit counts as read-only even for a user who could override it.
bool CanRewrite(const std::filesystem::path& file);

// Creates the folder and any missing folders above it, under the same rule: the nearest
// existing folder must be writable. True when the folder exists afterwards.
bool MakeFolders(const std::filesystem::path& folder);

// Replaces the file's content: writes a temporary file beside it, flushes it to disk and
// renames it over the file, so that a crash leaves either the old or the new file whole.
// The file keeps its permissions. Fails (false) without touching the file when CanRewrite
// is false or any step fails; never throws.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform
