// Region data read from a file: whatever the bytes, the reader accepts or refuses without
// reading past them, and what it accepts writes back to bytes it reads again to the same region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gfx/region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::Region;
    const auto region = Region::FromBytes(std::span(data, size));
    if (!region) return 0;
    const auto bytes = region->ToBytes();
    const auto again = Region::FromBytes(bytes);
    if (!again || !(*again == *region) || again->ToBytes() != bytes) std::abort();
    if (!region->IsEmpty()) {
        const auto& first = region->Rects().front();
        const auto b = region->Bounds();
        if (!region->Contains(first.left, first.top) || region->Contains(b.right, b.top) ||
            region->Contains(b.left, b.bottom))
            std::abort();
    }
    // Combining with something else must stay sane too.
    const Region other = Region::FromRect({-3, -3, 17, 9});
    for (auto mode : {Region::CombineMode::And, Region::CombineMode::Or, Region::CombineMode::Xor,
                      Region::CombineMode::Diff}) {
        const Region r = Region::Combine(*region, other, mode);
        if (Region::FromBytes(r.ToBytes()) != r) std::abort();
    }
    return 0;
}
