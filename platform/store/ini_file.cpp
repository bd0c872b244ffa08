/*
 * Holds INI text as lines that keep their own line ends, edits those lines in place and writes
 * every other line back unchanged; Find answers a single lookup by scanning the bytes directly
 * instead. Each lookup goes through Classify, which decides whether a line is a header, an entry
 * or neither, and NamesEqual, which compares names; both step over whole CP932 characters when the
 * encoding is CP932. Edits locate the first section of a name as a span of lines up to the next
 * header and keep that span valid while removing lines.
 */
#include "platform/store/ini_file.h"

#include "platform/store/encoding.h"

namespace platform {

namespace {

// '\r' counts as a blank so that the '\r' Find leaves at the end of a "\r\n" line is trimmed away;
// Parse already splits it off into the line end.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive for ASCII letters; the two bytes of a CP932 double-byte character are
// compared exactly (the second one may be an ASCII letter's code).
bool NamesEqual(std::string_view a, std::string_view b, TextEncoding encoding) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size()) {
        std::size_t n = encoding == TextEncoding::Cp932 ? Cp932CharLength(a, i) : 1;
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section or key, trimmed
    std::string_view value;  // entry value, trimmed
};

Parsed Classify(std::string_view text, TextEncoding encoding) {
    std::string_view t = Trim(text);
    // Blank lines and ';' comments are neither headers nor entries.
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        std::size_t i = 1;
        while (i < t.size()) {
            if (t[i] == ']') return {Kind::Section, Trim(t.substr(1, i - 1)), {}};
            // The scan steps over whole characters so that a trail byte equal to ']' does not end
            // the name. A '[' line without ']' is no header and is taken as an entry when it holds
            // '=': "[a=b" gives key "[a" and value "b".
            i += encoding == TextEncoding::Cp932 ? Cp932CharLength(t, i) : 1;
        }
    }
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {};
    // The key ends at the first '=', so later ones belong to the value: "a = b=c" gives key "a"
    // and value "b=c".
    return {Kind::Entry, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes, TextEncoding encoding) {
    IniFile file(encoding);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t nl = bytes.find('\n', at);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = bytes.substr(at);
            at = bytes.size();
        } else {
            std::size_t end = nl;
            // Only a '\r' directly before the '\n' goes into the line end: "a\r\nb" becomes "a"
            // with "\r\n" and "b" with no end. A final '\n' adds no empty last line, so Serialise
            // gives back the same bytes.
            if (end > at && bytes[end - 1] == '\r') --end;
            line.text = bytes.substr(at, end - at);
            line.eol = bytes.substr(end, nl + 1 - end);
            at = nl + 1;
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

std::optional<std::string_view> IniFile::Find(std::string_view bytes, std::string_view section,
                                              std::string_view key, TextEncoding encoding) {
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t nl = bytes.find('\n', at);
        // A last line without '\n' runs to the end; at then passes the end and stops the loop.
        if (nl == std::string_view::npos) nl = bytes.size();
        std::string_view line = bytes.substr(at, nl - at);
        at = nl + 1;
        if (!inSection) {
            // Outside the section only headers matter.
            std::size_t first = line.find_first_not_of(" \t\r\v\f");
            if (first == std::string_view::npos || line[first] != '[') continue;
        }
        Parsed p = Classify(line, encoding);
        if (p.kind == Kind::Section) {
            // Any header after the matching one ends the search, so keys in a later section of the
            // same name are never seen.
            if (inSection) return std::nullopt;  // only the first section of the name counts
            inSection = NamesEqual(p.name, section, encoding);
        } else if (inSection && p.kind == Kind::Entry && NamesEqual(p.name, key, encoding)) {
            return p.value;
        }
    }
    return std::nullopt;
}

std::string IniFile::Serialise() const {
    std::size_t size = 0;
    for (const Line& line : lines_) size += line.text.size() + line.eol.size();
    std::string out;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

std::optional<IniFile::Span> IniFile::FindSection(std::string_view name) const {
    name = Trim(name);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Parsed p = Classify(lines_[i].text, encoding_);
        if (p.kind != Kind::Section || !NamesEqual(p.name, name, encoding_)) continue;
        // The span runs to the next header of any name, so it also covers the comments and blank
        // lines that close the section.
        std::size_t end = i + 1;
        while (end < lines_.size() && Classify(lines_[end].text, encoding_).kind != Kind::Section)
            ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(const Span& span, std::string_view key) const {
    key = Trim(key);
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        Parsed p = Classify(lines_[i].text, encoding_);
        if (p.kind == Kind::Entry && NamesEqual(p.name, key, encoding_)) return i;
    }
    return std::nullopt;
}

std::string IniFile::DefaultEol() const {
    for (const Line& line : lines_)
        if (!line.eol.empty()) return line.eol;
    return encoding_ == TextEncoding::Cp932 ? "\r\n" : "\n";
}

std::optional<std::string_view> IniFile::Get(std::string_view section,
                                             std::string_view key) const {
    std::optional<Span> span = FindSection(section);
    if (!span) return std::nullopt;
    std::optional<std::size_t> at = FindKey(*span, key);
    if (!at) return std::nullopt;
    // FindKey gives only the index, so the line is classified again for its trimmed value.
    return Classify(lines_[*at].text, encoding_).value;
}

bool IniFile::HasSection(std::string_view section) const {
    return FindSection(section).has_value();
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    const std::string eol = DefaultEol();
    std::optional<Span> span = FindSection(section);
    if (!span) {
        // A last line without a line end gets one first, so the new header starts on its own line.
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
        lines_.push_back({"[" + std::string(section) + "]", eol});
        lines_.push_back({std::string(key) + "=" + std::string(value), eol});
        return true;
    }
    if (std::optional<std::size_t> at = FindKey(*span, key)) {
        // Keep the key as the file spells it, with whatever stood before the '='.
        std::string& text = lines_[*at].text;
        // Everything up to and including the first '=' is kept, so "Key = old" set to "new"
        // becomes "Key =new"; when the result equals the line, nothing changed and false is
        // returned.
        std::string updated = text.substr(0, text.find('=') + 1) + std::string(value);
        if (updated == text) return false;
        text = std::move(updated);
        return true;
    }
    // The new entry goes after the section's last entry, or right after the header when it has
    // none, so comments and blank lines closing the section stay after it.
    std::size_t after = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (Classify(lines_[i].text, encoding_).kind == Kind::Entry) after = i;
    if (lines_[after].eol.empty()) lines_[after].eol = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1),
                  Line{std::string(key) + "=" + std::string(value), eol});
    return true;
}

bool IniFile::Remove(std::string_view section, std::string_view key) {
    std::optional<Span> span = FindSection(section);
    if (!span) return false;
    bool changed = false;
    while (std::optional<std::size_t> at = FindKey(*span, key)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
        // The span's end moves back with each erased line so the next FindKey stays inside the
        // section. Only the first section of the name is searched.
        --span->end;
        changed = true;
    }
    return changed;
}

bool IniFile::RemoveSection(std::string_view section) {
    bool changed = false;
    // FindSection finds only the first copy, so it runs again after each erase until no copy
    // remains.
    while (std::optional<Span> span = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
        changed = true;
    }
    return changed;
}

}  // namespace platform
