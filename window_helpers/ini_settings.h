#pragma once
// IniSettingsStore: a program's settings file in its own folder, read and written one value at
// a time. Reads give the default for an absent file, section or key and for an empty value;
// writes of an empty value remove the key. A write that fails changes nothing in the file and
// leaves the program running on its values in memory; PutIniValue answers false then, and a
// StoreBatch on File() (platform/store/store_batch.h) makes several writes one rewrite.

#include <filesystem>
#include <string>
#include <string_view>

namespace clocks {

// The read buffer of the original calls: at most 155 bytes of the file's text come back.
inline constexpr std::size_t kIniBufferSize = 156;

class IniSettingsStore {
public:
    // fileName: the program's file ("Tessaro.ini"), kept in the program's folder (App::Path()).
    explicit IniSettingsStore(std::string fileName);

    std::filesystem::path File() const;

    std::string GetIniValue(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool PutIniValue(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string fileName_;
};

}  // namespace clocks
