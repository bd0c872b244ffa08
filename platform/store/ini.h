#pragma once
// Profile files: the programs' INI settings files, read and written with the calls they were
// written against. The files are in CP932; the calls take and return UTF-8.
//
// Every call reads the file afresh (no cache); a write rewrites it atomically (see file_io.h),
// changing only the lines it must. Several writes made inside a StoreBatch on the file
// (store_batch.h) become one atomic rewrite at its Commit. Files larger than kMaxSettingsFileSize, or that cannot be
// read, read as absent and are never rewritten.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of the key in the section of the file, as UTF-8.
//  - Absent file, section or key: the default (cut like a value, see below).
//  - A key with nothing after '=': an empty text (length 0), not the default.
//  - The value ends at its first NUL and holds at most bufferSize - 1 bytes of CP932 text;
//    a cut never splits a double-byte character. bufferSize 0 gives an empty text.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// Writes "key=value" into the section, creating the file and the section as needed.
//  - value nullopt: removes the key; the section's header stays, even when it is left empty.
//  - key nullopt: removes the whole section, every copy of it (the value is not used).
// Text that CP932 cannot represent is written as '?'. Returns false, changing nothing, when
// the file cannot be written (read-only file or folder, missing folder, unreadable file).
// Removing what is not there changes nothing and returns true when the file is writable.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file);

}  // namespace platform
