#pragma once
// An INI file held as the lines it was read from, so that an edit changes only the lines it
// must and everything else (comments, odd lines, blank lines, each line's own line end) is
// written back byte for byte.
//
// IniFile works on the bytes of the file: names and values passed in and returned are in the
// file's encoding (CP932 for the programs' own files, UTF-8 for the per-user settings store).
// The encoding matters only for finding the end of a "[section]" header and for comparing
// names, where the second byte of a CP932 double-byte character may look like ']' or a letter.
//
// Rules of the format:
//  - "[name]" (blanks around allowed, text after ']' ignored) starts a section.
//  - "key=value" inside a section is an entry; the key ends at the first '='. Blanks (space,
//    tab) around keys, values and section names are not part of them.
//  - Section and key names compare case-insensitively (ASCII letters).
//  - Lines starting with ';', lines without '=', and lines before the first section are kept
//    but mean nothing.
//  - When a section or key occurs twice, the first one counts.
//  - Added lines end like the file's first line; in a file without line ends, CP932 files
//    get "\r\n" (as the originals wrote them) and UTF-8 files "\n".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { Cp932, Utf8 };

class IniFile {
public:
    explicit IniFile(TextEncoding encoding = TextEncoding::Cp932) : encoding_(encoding) {}

    static IniFile Parse(std::string_view bytes, TextEncoding encoding = TextEncoding::Cp932);
    // The same lookup as Parse(bytes).Get(section, key), straight on the bytes: for reads,
    // which need no copy of the lines.
    static std::optional<std::string_view> Find(std::string_view bytes, std::string_view section,
                                                std::string_view key,
                                                TextEncoding encoding = TextEncoding::Cp932);
    // The file's text: the lines as read, with the edits made since.
    std::string Serialise() const;

    // The value of the key, without the blanks around it; nothing when the section or the key
    // is absent. A present key with nothing after '=' gives an empty value.
    std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

    // Each edit returns true when it changed the text.
    // Set replaces the value of the key in place, or adds "key=value" after the section's last
    // entry, or adds the section at the end of the file.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in the section; the section's header stays.
    bool Remove(std::string_view section, std::string_view key);
    // Removes the section's header and all lines up to the next section, for every section
    // of that name, so that none of its keys remains.
    bool RemoveSection(std::string_view section);

private:
    struct Line {
        std::string text;  // without the line end
        std::string eol;   // "\r\n", "\n", or "" for a last line without one
    };
    struct Span {
        std::size_t header;  // index of the "[section]" line
        std::size_t end;     // one past its last line
    };

    std::optional<Span> FindSection(std::string_view name) const;
    std::optional<std::size_t> FindKey(const Span& span, std::string_view key) const;
    std::string DefaultEol() const;

    TextEncoding encoding_;
    std::vector<Line> lines_;
};

}  // namespace platform
