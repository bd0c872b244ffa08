#pragma once
// The per-user settings store of the forms run time (GetSetting, SaveSetting, DeleteSetting)
// and the registry-style desktop values ("Control Panel\desktop" "WallPaper", ...).
//
// Both live in the user's configuration folder, by default $XDG_CONFIG_HOME/pomurika (or
// ~/.config/pomurika when XDG_CONFIG_HOME is unset or not absolute):
//   settings/<application>.ini   one file per application: [section] key=value
//   registry.ini                 [key path] value name=value
// These files are ours alone, so they are UTF-8 (any path fits). A value that would not
// survive a plain INI line (line breaks or other control characters, blanks at either end,
// a leading '"') is written in double quotes with backslash escapes (\\ \" \n \r \t \xHH);
// every other value is written as it is. Writes are atomic like those of the profile files,
// and a StoreBatch (store_batch.h) makes several of them one atomic rewrite.
//
// The folders the store creates are the user's alone (0700); a folder that exists keeps its
// mode. A file keeps its mode at every rewrite, except an application's file that holds a
// secret: its writes are made with FileAccess::Private (file_io.h), which keeps the file and
// its temporary file at 0600.
//
// Names are compared case-insensitively (ASCII letters). A section, key, key path or value
// name that cannot be a plain INI name (control characters, ']' in a section or key path,
// '=' in a key or value name, a key starting with ';' or '[', an empty name) is never
// stored: reads give the default, writes do nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/file_io.h"

namespace platform {

// Points the store at another folder (tests, headless runs); an empty path returns to the
// default. The folder is created on the first write.
void SetSettingsFolder(std::filesystem::path folder);
std::filesystem::path SettingsFolder();
// The settings folder where the user has one of their own: the folder set by
// SetSettingsFolder, else $XDG_CONFIG_HOME/pomurika, else $HOME/.config/pomurika (absolute
// paths only), else .config/pomurika in the account's home folder from the password database.
// Nothing where none names a folder: the user has no home (SettingsFolder then falls back on a
// shared folder).
std::optional<std::filesystem::path> UserSettingsFolder();
// The file that holds an application's values.
std::filesystem::path SettingsFile(std::string_view application);

// The stored value, or the default when the application, section or key is absent.
std::string GetSetting(std::string_view application, std::string_view section,
                       std::string_view key, std::string_view defaultValue = "");
// Stores the value; false when it could not be written (no permission, full disk). Inside a
// StoreBatch on the application's file (store_batch.h) the value waits for the batch's
// Commit, which reports the failure. FileAccess::Private for an application whose file
// holds a secret.
bool SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value, FileAccess access = FileAccess::Kept);
// Removes the key; nothing happens when it is absent (true).
bool DeleteSetting(std::string_view application, std::string_view section,
                   std::string_view key, FileAccess access = FileAccess::Kept);

// A string value under a key of the current user's registry-style tree, e.g.
// RegQueryString("Control Panel\\desktop", "TileWallPaper"); nothing when absent or unreadable.
std::optional<std::string> RegQueryString(std::string_view keyPath, std::string_view valueName);
// Creates the key as needed and sets the value; true when it was written.
bool RegSetString(std::string_view keyPath, std::string_view valueName, std::string_view value);

}  // namespace platform
