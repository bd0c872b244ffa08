// What other programs drop: the text/uri-list reader and the data object the programs get.

#include "platform/forms/file_drop.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace platform {

// ---------------------------------------------------------------- text/uri-list

namespace {

// ASCII-only lowercasing; bytes outside A..Z, including UTF-8 bytes, pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Returns -1 for anything that is not a hex digit, so callers can check both digits of a percent
// escape before decoding.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsThisMachine(std::string_view host) {
    if (host.empty() || EqualsNoCase(host, "localhost")) return true;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return EqualsNoCase(host, name);
}

// The local path of one URI, or nothing.
std::optional<std::string> LocalPath(std::string_view uri) {
    // Only file URIs are kept, with the scheme matched without regard to case.
    if (uri.size() < 5 || !EqualsNoCase(uri.substr(0, 5), "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !IsThisMachine(rest.substr(0, slash))) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    // Any query or fragment is not part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent sign not followed by two hex digits stays literal, so "/a%zz" gives "/a%zz",
        // while "/a%20b" gives "/a b".
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            const char byte = char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            // Neither a raw nor a decoded NUL can appear in a file system path, so the whole URI
            // is rejected.
            if (byte == '\0') return std::nullopt;
            path += byte;
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace

// Reads one URI per line, trims CR and surrounding blanks, skips empty lines and # comment lines,
// and drops URIs that are not local files.
std::vector<std::string> LocalPathsFromUriList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        if (auto path = LocalPath(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::string FileUriFromPath(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// The file list is parsed from the stored member, not from the parameter that was already moved
// from.
DataObject::DataObject(std::string uriList, std::string text)
    : uriList_(std::move(uriList)), text_(std::move(text)), files_(LocalPathsFromUriList(uriList_)) {}

DataObject DataObject::FromFiles(const std::vector<std::string>& paths) {
    std::string list, text;
    for (const std::string& p : paths) {
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::path(p).is_absolute() ? std::filesystem::path(p)
                                                                          : std::filesystem::absolute(p, ec);
        // Each URI line ends in CRLF, and the plain text lists the paths one per line.
        list += FileUriFromPath(abs.string()) + "\r\n";
        text += (text.empty() ? "" : "\n") + abs.string();
    }
    return DataObject(std::move(list), std::move(text));
}

DataObject DataObject::FromText(std::string text) { return DataObject({}, std::move(text)); }

}  // namespace platform
