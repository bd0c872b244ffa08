#pragma once
// Cue sheets as disc-image makers write them, and the disc they describe laid out from the
// sizes of their data files.
//
// A sheet names its data files in FILE lines (quoted or not, spaces allowed, relative names
// taken from the sheet's own folder); each TRACK line gives a track's number and type, each
// INDEX line a point of the current file in mm:ss:ff (75 sectors a second). The disc is the
// files one after another, with PREGAP and POSTGAP silence put in where the sheet asks: a
// track starts at its INDEX 01, and what lies before it (INDEX 00, a pregap) is the tail of
// the track before. A UTF-8 byte order mark, CR LF line ends, and lines of other kinds (REM,
// TITLE, PERFORMER, FLAGS, ...) are allowed. Only BINARY files are read; a sheet with any
// other kind of file, or that is not well-formed, describes no disc.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cd/cd.h"

namespace platform::cd {

// Cue sheets above this size are not read: a sheet of 99 tracks with every text line fits
// many times over.
inline constexpr std::size_t kMaxCueSheetSize = 256u << 10;

struct CueSheet {
    struct Point {
        int file = 0;             // index into files
        std::int64_t frame = 0;   // sectors from the file's start
        int index = 1;            // INDEX number
    };
    struct Track {
        int number = 0;
        bool audio = true;
        int sectorBytes = kBytesPerSector;  // bytes a sector takes in the file
        std::int64_t pregap = 0;            // PREGAP: silent sectors before the track's first point
        std::int64_t postgap = 0;           // POSTGAP: silent sectors after its data
        std::vector<Point> points;          // in order; one of them is INDEX 01
    };
    std::vector<std::filesystem::path> files;
    std::vector<Track> tracks;
};

// Reads a sheet's text; relative file names are taken from `folder`. nullopt when the text is
// no well-formed sheet.
std::optional<CueSheet> ParseCueSheet(std::string_view text, const std::filesystem::path& folder);

// One stretch of the disc: `count` sectors from `lsn`, read from a file at a byte offset, or
// silence (file -1).
struct DiscPiece {
    std::int32_t lsn = 0;
    std::int32_t count = 0;
    int file = -1;
    std::int64_t offset = 0;
    int sectorBytes = kBytesPerSector;
    bool audio = true;
};

struct DiscLayout {
    Toc toc;
    std::vector<DiscPiece> pieces;  // in lsn order, without gaps, from lsn 0 to the lead-out
};

// Lays the sheet's disc out from the sizes of its files in bytes (one per file). nullopt when
// the sizes do not fit the sheet (an index past its file's end, a disc without sectors, one
// too long for the sector numbers).
std::optional<DiscLayout> LayOutDisc(const CueSheet& sheet, const std::vector<std::uint64_t>& fileSizes);

}  // namespace platform::cd
