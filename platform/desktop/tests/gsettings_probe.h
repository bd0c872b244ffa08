#pragma once
// Reads GSettings keys for the wallpaper tests (GIO's headers kept away from Qt's).

#include <optional>
#include <string>

namespace wallpaper_testing {

// True when the schema is installed.
bool HasSchema(const char* schema);
// The key's string value (enum keys: the nick); nullopt when the schema or key is absent.
std::optional<std::string> ReadKey(const char* schema, const char* key);
// Sets a string key (to see that a change is written over it).
void WriteKey(const char* schema, const char* key, const char* value);

}  // namespace wallpaper_testing
