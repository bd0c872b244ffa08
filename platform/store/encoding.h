#pragma once
// Text conversion between UTF-8 (what the programs hold) and the Japanese Windows code page
// CP932 (what their INI files and old file names are written in). Nothing here throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// CP932 bytes to UTF-8. A byte or pair that is no CP932 character becomes '?'.
std::string Cp932ToUtf8(std::string_view cp932);
// UTF-8 to CP932. A character that CP932 cannot represent, and every byte of malformed UTF-8,
// becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);

// True for a byte that starts a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
inline bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
inline bool IsCp932TrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}
// The length in bytes (1 or 2) of the CP932 character that starts at text[at]. A lead byte
// pairs with the next byte only when that is a trail byte; a lone lead byte counts as one.
std::size_t Cp932CharLength(std::string_view text, std::size_t at);

// The longest start of the text that fits in maxBytes bytes without splitting a double-byte
// character.
std::string_view Cp932Cut(std::string_view cp932, std::size_t maxBytes);

}  // namespace platform
