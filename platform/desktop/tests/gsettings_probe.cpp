/*
 * Looks up GSettings schemas in the default schema source and reads or writes a string key through
 * a GSettings object made from the found schema. Each function takes its own schema reference from
 * Lookup and drops it before returning, so nothing is held between calls.
 */
#include "gsettings_probe.h"

#include <gio/gio.h>

namespace wallpaper_testing {

namespace {
GSettingsSchema* Lookup(const char* schema) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // TRUE makes the lookup also search the parent sources; the caller owns the returned schema
    // and must unref it.
    return source ? g_settings_schema_source_lookup(source, schema, TRUE) : nullptr;
}
}  // namespace

bool HasSchema(const char* schema) {
    GSettingsSchema* s = Lookup(schema);
    if (s) g_settings_schema_unref(s);
    return s != nullptr;
}

std::optional<std::string> ReadKey(const char* schema, const char* key) {
    GSettingsSchema* s = Lookup(schema);
    if (!s) return std::nullopt;
    std::optional<std::string> value;
    if (g_settings_schema_has_key(s, key)) {
        GSettings* settings = g_settings_new_full(s, nullptr, nullptr);
        gchar* v = g_settings_get_string(settings, key);
        value = v;
        g_free(v);
        g_object_unref(settings);
    }
    g_settings_schema_unref(s);
    return value;
}

void WriteKey(const char* schema, const char* key, const char* value) {
    GSettingsSchema* s = Lookup(schema);
    if (!s) return;
    GSettings* settings = g_settings_new_full(s, nullptr, nullptr);
    g_settings_set_string(settings, key, value);
    // Flushes the pending write before returning, so a reader that follows sees the new value.
    g_settings_sync();
    g_object_unref(settings);
    g_settings_schema_unref(s);
}

}  // namespace wallpaper_testing
