/*
 * Turns the text of a desktop entry file into its name and icon. The file is read through the
 * size-limited reader, and unreadable or oversized files give an empty entry. Parsing walks the
 * text line by line and keeps only keys inside the [Desktop Entry] group. The plain and the two
 * localized names are collected separately and chosen only after the last line, so their order in
 * the file does not matter.
 */
#include "platform/shell/desktop_entry.h"

#include "platform/store/file_io.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Strips spaces and tabs at both ends, and a carriage return at the end, so lines ending in CRLF
// parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG; a variable that is set but empty is skipped,
// and none at all gives an empty locale.
std::string UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

}  // namespace

DesktopEntry ParseDesktopEntry(std::string_view text, std::string_view locale) {
    // "ja_JP.UTF-8@mod" matches Name[ja_JP], then Name[ja], then Name.
    std::string lang(locale.substr(0, locale.find_first_of(".@")));
    // For "ja_JP.UTF-8@mod", lang is "ja_JP" and shortLang "ja". A locale without '_' gives
    // shortLang equal to lang, so the lang branch matches first.
    const std::string shortLang = lang.substr(0, lang.find('_'));
    std::string name, nameLang, nameShort;
    DesktopEntry entry;
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line with no newline is still parsed; then the loop ends.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Every group header resets the flag, so keys of any later group are ignored until
            // [Desktop Entry] appears again.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string value(Trim(line.substr(eq + 1)));
        // A key given twice keeps its last value.
        if (key == "Name")
            name = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (!lang.empty() && key == "Name[" + lang + "]")
            nameLang = value;
        else if (!shortLang.empty() && key == "Name[" + shortLang + "]")
            nameShort = value;
    }
    // Full language first, then language alone, then the plain Name, which may itself be empty.
    entry.name = !nameLang.empty() ? nameLang : !nameShort.empty() ? nameShort : name;
    return entry;
}

DesktopEntry ReadDesktopEntry(const std::filesystem::path& file, std::string_view locale) {
    // An entry is a few kilobytes; a huge file, a FIFO or a device is no entry (and is never
    // waited on).
    constexpr std::size_t kLimit = 1 << 20;
    // A status other than Ok (too large, not a regular file, unreadable) makes the whole entry
    // empty.
    const FileContents contents = ReadWholeFile(file, kLimit);
    if (contents.status != ReadStatus::Ok) return {};
    const std::string& text = contents.bytes;
    const std::string user = locale.empty() ? UserLocale() : std::string(locale);
    return ParseDesktopEntry(text, user);
}

}  // namespace platform
