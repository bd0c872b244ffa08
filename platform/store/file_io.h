#pragma once
// Whole-file reads and atomic rewrites for the settings files.

#include <cstddef>
#include <filesystem>
#include <functional>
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
// is false or any step fails (every write, the flush and the rename are checked); never
// throws.
//
// The temporary file has one fixed name per file, ".<name>.tmp" beside it, and is written
// only under an exclusive lock on it, so that two processes writing the same file take turns
// and a crash leaves at most one temporary file, which the next write takes over. Temporary
// files of the earlier naming (".<name>.XXXXXXXX.tmp") are removed by the next write.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The fixed name of the file's temporary file.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file);

// For tests: called before each file replacement with the file's path; when it returns
// false the replacement fails half-way through writing the temporary file, as on a full
// disk. An empty hook (the default) lets every replacement through.
using StoreWriteHook = std::function<bool(const std::filesystem::path& file)>;
void SetStoreWriteHook(StoreWriteHook hook);

// The settings files as the store's calls see them: the pending text of an open StoreBatch
// on the file (store_batch.h), else the file itself (ReadWholeFile).
FileContents ReadSettingsFile(const std::filesystem::path& file);
// Replaces the settings file's text: kept as pending text while a StoreBatch on the file is
// open (true), else ReplaceFileAtomically.
bool WriteSettingsFile(const std::filesystem::path& file, std::string_view bytes);
// Records that a write of the store's calls to the file failed: an open StoreBatch on the
// file then commits nothing and reports the failure.
void NoteFailedWrite(const std::filesystem::path& file);

}  // namespace platform
