// The INI reader and editor on arbitrary bytes: parsing keeps every byte, the direct lookup
// agrees with the parsed file, and an edit reads back as written without touching other
// sections.

#include "platform/store/encoding.h"
#include "platform/store/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using platform::IniFile;
using platform::TextEncoding;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Exercise(std::string_view bytes, std::string_view section, std::string_view key,
              TextEncoding encoding) {
    IniFile ini = IniFile::Parse(bytes, encoding);
    Check(ini.Serialise() == bytes);
    auto found = IniFile::Find(bytes, section, key, encoding);
    auto got = ini.Get(section, key);
    Check(found == got);

    // A plain value under plain names reads back exactly; another key keeps its value.
    const std::string other = "Other";
    auto otherBefore = IniFile::Find(bytes, "Fuzz", other, encoding);
    IniFile edited = ini;
    edited.Set("Fuzz", "Key", "value 1");
    std::string text = edited.Serialise();
    Check(IniFile::Find(text, "fuzz", "KEY", encoding) == std::string_view("value 1"));
    Check(IniFile::Find(text, "Fuzz", other, encoding) == otherBefore);
    edited.Remove("Fuzz", "Key");
    Check(!IniFile::Parse(edited.Serialise(), encoding).Get("Fuzz", "Key"));
    edited.RemoveSection("Fuzz");
    Check(!IniFile::Parse(edited.Serialise(), encoding).HasSection("Fuzz"));

    // Names and values taken from the input: no crash, and the edit parses again.
    IniFile wild = ini;
    wild.Set(section, key, bytes.substr(0, 40));
    wild.Remove(key, section);
    IniFile::Parse(wild.Serialise(), encoding).Get(section, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first bytes choose a section and a key name from the input itself.
    std::size_t a = size > 0 ? data[0] % 16 : 0;
    std::size_t b = size > 1 ? data[1] % 16 : 0;
    std::string_view section = bytes.substr(std::min(size, std::size_t{2}), a);
    std::string_view key = bytes.substr(std::min(size, 2 + a), b);
    Exercise(bytes, section, key, TextEncoding::Cp932);
    Exercise(bytes, section, key, TextEncoding::Utf8);

    std::string utf8 = platform::Cp932ToUtf8(bytes);
    platform::Utf8ToCp932(utf8);
    platform::Utf8ToCp932(bytes);
    Check(platform::Cp932Cut(bytes, 155).size() <= 155);
    return 0;
}
