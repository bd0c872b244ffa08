/*
 * Reads and writes single values of a settings file through the private-profile calls, building
 * the file's path at each call from App::Path() and the stored name.
 */
#include "window_helpers/ini_settings.h"

#include <optional>

#include "platform/forms/application.h"
#include "platform/store/ini.h"

namespace clocks {

IniSettingsStore::IniSettingsStore(std::string fileName) : fileName_(std::move(fileName)) {}

std::filesystem::path IniSettingsStore::File() const { return platform::App::Path() / fileName_; }

std::string IniSettingsStore::GetIniValue(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const {
    // At most kIniBufferSize - 1 bytes of the value come back.
    std::string value = platform::GetPrivateProfileString(section, key, defaultValue, kIniBufferSize, File());
    // An empty value reads back with length 0: the default stands.
    return value.empty() ? std::string(defaultValue) : value;
}

bool IniSettingsStore::PutIniValue(std::string_view section, std::string_view key, std::string_view value) const {
    std::optional<std::string_view> v;
    // An empty value goes down as nullopt, which removes the key.
    if (!value.empty()) v = value;
    return platform::WritePrivateProfileString(section, key, v, File());
}

}  // namespace clocks
