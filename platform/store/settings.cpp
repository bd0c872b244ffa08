/*
 * Keeps per-application settings and a registry-like store of strings as UTF-8 INI files under one
 * folder: settings/<application>.ini for each application and registry.ini for the registry calls.
 * The folder is an override set by SetSettingsFolder, else one taken from the environment or the
 * password database. Section and key names are checked before any read or write, and values are
 * quoted where IniFile's trimming or line splitting would change them, then unquoted on reading.
 * Reads and writes go through ReadSettingsFile and WriteSettingsFile, so an open StoreBatch on the
 * file sees and collects them, and a failed write is recorded with NoteFailedWrite.
 */
#include "platform/store/settings.h"

#include "platform/store/file_io.h"
#include "platform/store/ini_file.h"
#include "platform/store/store_batch.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace fs = std::filesystem;

namespace {

// folderMutex guards folderOverride; an empty override means none is set, so SetSettingsFolder
// with an empty path clears it.
std::mutex folderMutex;
fs::path folderOverride;

// The folder as the environment names it, where it names one by an absolute path; else the
// one in the account's home folder (the password database's, where that is an absolute path).
std::optional<fs::path> FolderInHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME or HOME is skipped, so the folder never depends on the working
    // directory.
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "pomurika";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".config" / "pomurika";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return fs::path(pw->pw_dir) / ".config" / "pomurika";
    return std::nullopt;
}

// Without any absolute home folder the settings fall back to a folder under /tmp;
// UserSettingsFolder reports nothing instead.
fs::path DefaultFolder() { return FolderInHome().value_or(fs::path("/tmp") / ".config" / "pomurika"); }

// Control bytes such as '\n' would split or break a line of the file, so names and values holding
// them are refused or quoted.
bool HasControl(std::string_view s) {
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool ValidSection(std::string_view s) {
    // A section name must read back as itself: a ']' would end the header early and blanks at its
    // ends would be trimmed away by IniFile.
    return !s.empty() && !HasControl(s) && s.find(']') == std::string_view::npos &&
           !IsBlank(s.front()) && !IsBlank(s.back());
}

bool ValidKey(std::string_view s) {
    // A key must not hold '=', which ends the key, nor start with ';' or '[', which would make the
    // line a comment or a header.
    return !s.empty() && !HasControl(s) && s.find('=') == std::string_view::npos &&
           s.front() != ';' && s.front() != '[' && !IsBlank(s.front()) && !IsBlank(s.back());
}

// Applications become file names: no separators, no hidden names.
std::string FileNameFor(std::string_view application) {
    std::string name;
    for (char c : application) {
        auto b = static_cast<unsigned char>(c);
        // Separators and control bytes become '_', and an empty or dot-led name gets a leading
        // '_': "../x" gives "_.._x.ini".
        name += c == '/' || c == '\\' || b < 0x20 || b == 0x7F ? '_' : c;
    }
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    return name + ".ini";
}

bool NeedsQuotes(std::string_view value) {
    return !value.empty() &&
           (HasControl(value) || IsBlank(value.front()) || IsBlank(value.back()) ||
            value.front() == '"');
}

std::string Quote(std::string_view value) {
    if (!NeedsQuotes(value)) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control bytes are written as two hex digits, so byte 0x01 becomes "\x01".
                if (b < 0x20 || b == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", b);
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reverse of Quote; a hand-edited value that is not a well-formed quoted text is taken
// as it stands.
std::string Unquote(std::string_view stored) {
    // Fewer than two bytes, or no quote at both ends, means the value was stored bare.
    if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"')
        return std::string(stored);
    std::string_view inner = stored.substr(1, stored.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        // An unescaped '"', a trailing backslash, a short or bad "\x" escape and any unknown
        // escape all make the value read as stored, quotes included.
        if (c == '"') return std::string(stored);
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= inner.size()) return std::string(stored);
        switch (inner[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Both hex digits, at i + 1 and i + 2, must lie inside the text.
                if (i + 2 >= inner.size()) return std::string(stored);
                int hi = HexDigit(inner[i + 1]);
                int lo = HexDigit(inner[i + 2]);
                if (hi < 0 || lo < 0) return std::string(stored);
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::string(stored);
        }
    }
    return out;
}

std::optional<std::string> ReadValue(const fs::path& file, std::string_view section,
                                     std::string_view key) {
    // Invalid names read as absent, so GetSetting returns its default for them.
    if (!ValidSection(section) || !ValidKey(key)) return std::nullopt;
    FileContents contents = ReadSettingsFile(file);
    if (contents.status != ReadStatus::Ok) return std::nullopt;
    std::optional<std::string_view> value =
        IniFile::Find(contents.bytes, section, key, TextEncoding::Utf8);
    if (!value) return std::nullopt;
    return Unquote(*value);
}

// value nullopt removes the key.
bool Write(const fs::path& file, std::string_view section, std::string_view key,
           std::optional<std::string_view> value, FileAccess access) {
    if (!ValidSection(section) || !ValidKey(key)) return false;
    // Only a write creates missing folders, as owner-only folders (less the umask); a removal
    // never creates them.
    if (value && !MakeFolders(file.parent_path(), fs::perms::owner_all)) return false;
    FileContents contents = ReadSettingsFile(file);
    if (contents.status == ReadStatus::Unreadable) return false;
    // Removing from an absent file succeeds without creating it.
    if (contents.status == ReadStatus::Absent && !value) return true;
    IniFile ini = IniFile::Parse(contents.bytes, TextEncoding::Utf8);
    bool changed = value ? ini.Set(section, key, Quote(*value)) : ini.Remove(section, key);
    // An unchanged value leaves the file untouched and adds nothing to an open batch.
    if (!changed) return true;
    return WriteSettingsFile(file, ini.Serialise(), access);
}

bool WriteValue(const fs::path& file, std::string_view section, std::string_view key,
                std::optional<std::string_view> value, FileAccess access = FileAccess::Kept) {
    if (Write(file, section, key, value, access)) return true;
    NoteFailedWrite(file);
    return false;
}


// The registry file sits in the settings folder itself, beside the settings subfolder; key paths
// are its sections and value names its keys.
fs::path RegistryFile() { return SettingsFolder() / "registry.ini"; }

}  // namespace

void SetSettingsFolder(fs::path folder) {
    std::lock_guard lock(folderMutex);
    folderOverride = std::move(folder);
}

fs::path SettingsFolder() {
    {
        std::lock_guard lock(folderMutex);
        // The lock is held only to read the override; the default folder is worked out after it is
        // released.
        if (!folderOverride.empty()) return folderOverride;
    }
    return DefaultFolder();
}

std::optional<fs::path> UserSettingsFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (!folderOverride.empty()) return folderOverride;
    }
    // Unlike SettingsFolder, no /tmp fallback: nothing when no absolute home folder is known.
    return FolderInHome();
}

fs::path SettingsFile(std::string_view application) {
    return SettingsFolder() / "settings" / FileNameFor(application);
}

std::string GetSetting(std::string_view application, std::string_view section,
                       std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = ReadValue(SettingsFile(application), section, key);
    // Absent, unreadable or invalid lookups all give the default.
    return value ? std::move(*value) : std::string(defaultValue);
}

bool SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value, FileAccess access) {
    return WriteValue(SettingsFile(application), section, key, value, access);
}

bool DeleteSetting(std::string_view application, std::string_view section,
                   std::string_view key, FileAccess access) {
    // Only the key is removed; its section header stays in the file.
    return WriteValue(SettingsFile(application), section, key, std::nullopt, access);
}

std::optional<std::string> RegQueryString(std::string_view keyPath, std::string_view valueName) {
    return ReadValue(RegistryFile(), keyPath, valueName);
}

bool RegSetString(std::string_view keyPath, std::string_view valueName, std::string_view value) {
    return WriteValue(RegistryFile(), keyPath, valueName, value);
}

}  // namespace platform
