/*
 * Maps the profile calls onto IniFile: UTF-8 section, key and value are cut at their first NUL and
 * converted to CP932, the file is read through ReadSettingsFile so an open StoreBatch's pending
 * text is seen, and a write happens only when IniFile reports a change.
 */
#include "platform/store/ini.h"

#include "platform/store/encoding.h"
#include "platform/store/file_io.h"
#include "platform/store/ini_file.h"

namespace platform {

namespace {

// The callers' texts are C strings: they end at the first NUL.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string ToFile(std::string_view utf8) { return Utf8ToCp932(UpToNul(utf8)); }

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file) {
    if (bufferSize == 0) return {};
    // room is the most CP932 bytes the result may hold: bufferSize 4 leaves 3.
    const std::size_t room = bufferSize - 1;

    FileContents contents = ReadSettingsFile(file);
    if (contents.status == ReadStatus::Ok) {
        if (std::optional<std::string_view> value =
                IniFile::Find(contents.bytes, ToFile(section), ToFile(key), TextEncoding::Cp932))
            return Cp932ToUtf8(Cp932Cut(UpToNul(*value), room));
    }

    std::string_view fallback = UpToNul(defaultValue);
    std::string encoded = Utf8ToCp932(fallback);
    // A default that fits is returned as the caller's own UTF-8 bytes, with no round trip through
    // CP932; one too long is cut in CP932 and converted back, so with room 3 "abcdef" becomes
    // "abc".
    if (encoded.size() <= room) return std::string(fallback);
    return Cp932ToUtf8(Cp932Cut(encoded, room));
}

namespace {

bool Write(std::string_view section, std::optional<std::string_view> key,
           std::optional<std::string_view> value, const std::filesystem::path& file) {
    if (!CanRewrite(file)) return false;
    FileContents contents = ReadSettingsFile(file);
    // An absent file parses as empty: a removal then changes nothing and succeeds without creating
    // the file, while Set adds the section and key.
    if (contents.status == ReadStatus::Unreadable) return false;

    IniFile ini = IniFile::Parse(contents.bytes, TextEncoding::Cp932);
    bool changed;
    if (!key)
        changed = ini.RemoveSection(ToFile(section));
    else if (!value)
        changed = ini.Remove(ToFile(section), ToFile(*key));
    else
        changed = ini.Set(ToFile(section), ToFile(*key), ToFile(*value));

    // Nothing to change (also nothing to remove from an absent file): the file stays as it is.
    if (!changed) return true;
    return WriteSettingsFile(file, ini.Serialise());
}

}  // namespace

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value,
                               const std::filesystem::path& file) {
    if (Write(section, key, value, file)) return true;
    // Recording the failure makes an open StoreBatch on the file commit nothing.
    NoteFailedWrite(file);
    return false;
}

}  // namespace platform
