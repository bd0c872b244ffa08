// String and bitmap resources by number: the program's tables, sorted once for lookup.

#include "platform/forms/resources.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Keeps one string table and one bitmap table, each a sorted copy of the span the program hands
// over. They live in function-local statics, so they exist on first use. Set copies the entries
// and stable-sorts them by id, so among equal ids the earliest entry stays first. Find's
// lower_bound then returns that entry. Lookups give nothing for an unknown id. LoadResPicture also
// gives nothing for null or empty bytes, and otherwise decodes the bytes again on every call.
template <class Entry>
struct Table {
    std::vector<Entry> entries;  // sorted by id; the first of equal ids wins

    void Set(std::span<const Entry> table) {
        entries.assign(table.begin(), table.end());
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    }
    const Entry* Find(int id) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, int key) { return e.id < key; });
        return it != entries.end() && it->id == id ? &*it : nullptr;
    }
};

Table<StringResource>& Strings() {
    static Table<StringResource> t;
    return t;
}
Table<BitmapResource>& Bitmaps() {
    static Table<BitmapResource> t;
    return t;
}

}  // namespace

void SetStringResources(std::span<const StringResource> table) { Strings().Set(table); }
void SetBitmapResources(std::span<const BitmapResource> table) { Bitmaps().Set(table); }

std::optional<std::string> LoadResString(int id) {
    const StringResource* e = Strings().Find(id);
    if (!e) return std::nullopt;
    return std::string(e->text);
}

bool HasBitmapResource(int id) { return Bitmaps().Find(id) != nullptr; }

std::optional<Picture> LoadResPicture(int id) {
    const BitmapResource* e = Bitmaps().Find(id);
    if (!e || !e->data || e->size == 0) return std::nullopt;
    return Picture::LoadFromData(std::span<const std::uint8_t>(e->data, e->size));
}

}  // namespace platform
