// The text/uri-list reader of dropped files on arbitrary bytes: never more paths than lines,
// every path absolute and without NUL, and every path read comes back unchanged through the
// URI the run time writes for it.

#include "platform/forms/file_drop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view list(reinterpret_cast<const char*>(data), size);
    const auto paths = platform::LocalPathsFromUriList(list);
    Check(paths.size() <= std::size_t(std::count(list.begin(), list.end(), '\n')) + 1);
    for (const auto& p : paths) {
        Check(!p.empty() && p.front() == '/');
        Check(p.find('\0') == std::string::npos);
        const auto back = platform::LocalPathsFromUriList(platform::FileUriFromPath(p));
        Check(back.size() == 1 && back.front() == p);
    }
    return 0;
}
