// The cue sheet reader and the disc layout on arbitrary text: no crash, and every laid-out disc
// is whole: pieces in order from sector 0 to the lead-out without gaps, each track inside it.

#include "platform/cd/cue_sheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the sizes of the sheet's files, the rest is the sheet.
    const std::uint64_t unit = 2352;
    const std::uint64_t small = (data[0] % 8) * unit + data[1] % 3;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto sheet = platform::cd::ParseCueSheet(text, "/discs");
    if (!sheet) return 0;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 0; i < sheet->files.size(); ++i)
        sizes.push_back(i % 2 == 0 ? small + unit * 75 * 60 * (i + 1) : small);
    auto disc = platform::cd::LayOutDisc(*sheet, sizes);
    if (!disc) return 0;
    std::int32_t next = 0;
    for (const auto& piece : disc->pieces) {
        Check(piece.lsn == next && piece.count > 0);
        Check(piece.file < static_cast<int>(sizes.size()));
        if (piece.file >= 0) {
            Check(piece.offset >= 0);
            Check(static_cast<std::uint64_t>(piece.offset) +
                      static_cast<std::uint64_t>(piece.count) * piece.sectorBytes <=
                  sizes[piece.file]);
        }
        next += piece.count;
    }
    Check(next == disc->toc.leadout);
    for (const auto& track : disc->toc.tracks)
        Check(track.start >= 0 && track.start < disc->toc.leadout);
    return 0;
}
