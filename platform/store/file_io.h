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

// Who may read a file that the store rewrites.
enum class FileAccess {
    // A rewrite keeps the file's mode; a new file gets the usual mode (0666 less the umask).
    Kept,
    // The user's alone (a password's hash): the file is 0600 after every write, a wider file is
    // narrowed by its next rewrite, and its temporary file is never wider than 0600.
    Private,
};

// What a rewrite does with a symbolic link at the file's name.
enum class LinkAtName {
    // The link's target is rewritten and the link stays a link (a settings file that its user
    // keeps elsewhere).
    Follow,
    // Nothing is written through the link: the rewrite fails and the link stays as it is (files
    // the program keeps for itself, such as caches).
    Refuse,
};

struct WriteRules {
    FileAccess access = FileAccess::Kept;
    LinkAtName link = LinkAtName::Follow;
};

// True when the file may be rewritten: its folder exists and is writable, and the file, if it
// exists, is a regular file that is writable. A file or folder without any write permission
// bit counts as read-only even for a user who could override it.
bool CanRewrite(const std::filesystem::path& file, LinkAtName link = LinkAtName::Follow);

// Creates the folder and any missing folders above it, under the same rule: the nearest
// existing folder must be writable. Folders it creates get the mode (less the umask); an
// existing folder keeps its own. True when the folder exists afterwards.
bool MakeFolders(const std::filesystem::path& folder,
                 std::filesystem::perms mode = std::filesystem::perms::all);

// Replaces the file's content: writes a temporary file beside it, flushes it to disk and
// renames it over the file, so that a crash leaves either the old or the new file whole.
// The file's mode is as the rules' access says. Fails (false) without touching the file when
// CanRewrite is false or any step fails (every write, the flush and the rename are checked);
// never throws.
//
// The temporary file has one fixed name per file, ".<name>.tmp" beside it, and is written
// only under an exclusive lock on it, so that two processes writing the same file take turns
// and a crash leaves at most one temporary file, which the next write takes over. Nothing is
// written through a link at that name, nor into a FIFO or a device there: such an entry is
// removed and the temporary file made anew. While it is written the temporary file is 0600
// whenever the file exists already or is private; it gets the file's own mode just before
// the rename. Temporary files of the earlier naming (".<name>.XXXXXXXX.tmp") are removed by
// the next write.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           WriteRules rules = {});

// The fixed name of the file's temporary file.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file,
                                       LinkAtName link = LinkAtName::Follow);

// For tests: called before each file replacement with the file's path, while its temporary
// file exists (opened, locked and empty); when it returns false the replacement fails
// half-way through writing the temporary file, as on a full disk. An empty hook (the
// default) lets every replacement through.
using StoreWriteHook = std::function<bool(const std::filesystem::path& file)>;
void SetStoreWriteHook(StoreWriteHook hook);

// The settings files as the store's calls see them: the pending text of an open StoreBatch
// on the file (store_batch.h), else the file itself (ReadWholeFile).
FileContents ReadSettingsFile(const std::filesystem::path& file);
// Replaces the settings file's text: kept as pending text while a StoreBatch on the file is
// open (true), else ReplaceFileAtomically. A private write makes the batch's commit private.
bool WriteSettingsFile(const std::filesystem::path& file, std::string_view bytes,
                       FileAccess access = FileAccess::Kept);
// Records that a write of the store's calls to the file failed: an open StoreBatch on the
// file then commits nothing and reports the failure.
void NoteFailedWrite(const std::filesystem::path& file);

}  // namespace platform
