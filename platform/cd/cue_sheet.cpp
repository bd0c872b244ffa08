/*
 * Reads cue sheet text line by line into data files, tracks and index points, and then lays the
 * disc out as a run of pieces from the files' sizes. ParseCueSheet treats the last entry of files
 * as the current file and the last entry of tracks as the current track, and each INDEX point
 * records both. It rejects any sheet that is not well formed. LayOutDisc walks the files in order
 * over the sheet's points. Each stretch between two points becomes a piece, and silence pieces are
 * put in for PREGAP and POSTGAP where the owning track changes. Track starts are taken from the
 * INDEX 01 positions.
 */
#include "platform/cd/cue_sheet.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

namespace platform::cd {

namespace {

// Only space and tab count as blanks; a trailing '\r' is removed by ParseCueSheet before any word
// is split.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first word of s, and s after it (trimmed).
std::string_view NextWord(std::string_view& s) {
    // The word ends at the first blank, e.g. "  TRACK 01 AUDIO" gives "TRACK" and leaves s as "01
    // AUDIO"; an empty or all-blank s gives an empty word.
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    const std::string_view word = s.substr(0, end);
    s = Trim(s.substr(end));
    return word;
}

// Only the word is upper-cased, so "track" matches "TRACK", but a keyword written in lower case
// would never match anything.
bool Is(std::string_view word, std::string_view keyword) {
    return word.size() == keyword.size() &&
           std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// Takes digits only, with no sign, and at most maxDigits of them, so a value of at most four
// digits (9999) fits an int. An empty string or a stray character gives nullopt.
std::optional<int> Number(std::string_view s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "mm:ss:ff" as sectors; minutes may run past 99 in images of long recordings.
std::optional<std::int64_t> Time(std::string_view s) {
    // Splits at the first two colons, so "01:02:03:04" fails because its frame part "03:04" is not
    // a number. At 75 sectors a second, "01:02:03" gives (1*60+2)*75+3 = 4653.
    const std::size_t a = s.find(':');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = s.find(':', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const auto m = Number(s.substr(0, a), 4);
    const auto sec = Number(s.substr(a + 1, b - a - 1), 2);
    const auto f = Number(s.substr(b + 1), 2);
    if (!m || !sec || !f || *sec > 59 || *f >= kSectorsPerSecond) return std::nullopt;
    return (std::int64_t(*m) * 60 + *sec) * kSectorsPerSecond + *f;
}

// The bytes a sector of a track type takes; nullopt for a type the player cannot lay out.
std::optional<int> SectorBytesOf(std::string_view type, bool& audio) {
    struct Kind {
        const char* name;
        int bytes;
    };
    static const Kind kinds[] = {{"AUDIO", 2352},     {"MODE1/2048", 2048}, {"MODE1/2352", 2352},
                                 {"MODE2/2048", 2048}, {"MODE2/2324", 2324}, {"MODE2/2336", 2336},
                                 {"MODE2/2352", 2352}, {"CDI/2336", 2336},   {"CDI/2352", 2352}};
    for (const Kind& k : kinds) {
        if (Is(type, k.name)) {
            // audio is set only when a type matches, and only AUDIO makes it true; every data type
            // sets it false, and an unknown type leaves it untouched.
            audio = k.bytes == kBytesPerSector && Is(type, "AUDIO");
            return k.bytes;
        }
    }
    return std::nullopt;
}

// The name and kind of a FILE line's rest: `"name with spaces" BINARY` or `name BINARY`.
bool FileLine(std::string_view rest, std::string_view& name, std::string_view& kind) {
    // A quoted name runs to the next quote, with no escapes. An unquoted name is everything before
    // the last word, e.g. `my song.bin BINARY` gives "my song.bin" and "BINARY".
    rest = Trim(rest);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        name = rest.substr(1, close - 1);
        kind = Trim(rest.substr(close + 1));
    } else {
        std::size_t split = rest.size();
        while (split > 0 && !IsBlank(rest[split - 1])) --split;
        name = Trim(rest.substr(0, split));
        kind = rest.substr(split);
    }
    // Rejects an empty name, such as a bare unquoted `a.bin`, and a kind with blanks in it, such
    // as `"a.bin" BINARY extra`. A quoted name with no kind passes here, but the BINARY check then
    // fails.
    return !name.empty() && kind.find_first_of(" \t") == std::string_view::npos;
}

std::filesystem::path Resolve(std::string_view name, const std::filesystem::path& folder) {
    std::filesystem::path path{std::string(name)};
    if (path.is_relative()) path = folder / path;
    // A sheet written on Windows separates folders with backslashes.
    std::error_code ec;
    // The slashed form is tried only when the name as written does not exist. When neither form
    // exists, the path as written is returned, and opening it fails later.
    if (name.find('\\') != std::string_view::npos && !std::filesystem::exists(path, ec)) {
        std::string slashed(name);
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        std::filesystem::path other{slashed};
        if (other.is_relative()) other = folder / other;
        if (std::filesystem::exists(other, ec)) return other;
    }
    return path;
}

}  // namespace

std::optional<CueSheet> ParseCueSheet(std::string_view text, const std::filesystem::path& folder) {
    if (text.size() > kMaxCueSheetSize) return std::nullopt;
    // A UTF-8 byte order mark is dropped before the first keyword is read.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    CueSheet sheet;
    // A new FILE line or the end of the text, reached while this is 0, rejects the sheet.
    int lastFilePoints = -1;  // points of the current file; a file without any is malformed
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // Lines are split on LF, and a last line without one is still read.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view rest = line;
        const std::string_view keyword = NextWord(rest);
        if (Is(keyword, "FILE")) {
            std::string_view name, kind;
            if (!FileLine(rest, name, kind) || !Is(kind, "BINARY") || lastFilePoints == 0)
                return std::nullopt;
            sheet.files.push_back(Resolve(name, folder));
            lastFilePoints = 0;
        } else if (Is(keyword, "TRACK")) {
            const auto number = Number(NextWord(rest), 2);
            CueSheet::Track track;
            const auto bytes = SectorBytesOf(NextWord(rest), track.audio);
            // The track needs an earlier FILE line, a number from 1 to 99, a known type and
            // nothing after the type.
            if (sheet.files.empty() || !number || *number < 1 || !bytes || !rest.empty()) return std::nullopt;
            // Each number must be one more than the previous track's, e.g. 1, 2, 3, and the
            // previous track must already have a point. The first track may carry any number from
            // 1 to 99.
            if (!sheet.tracks.empty() && (*number != sheet.tracks.back().number + 1 ||
                                          sheet.tracks.back().points.empty()))
                return std::nullopt;
            track.number = *number;
            track.sectorBytes = *bytes;
            sheet.tracks.push_back(track);
        } else if (Is(keyword, "INDEX")) {
            const auto index = Number(NextWord(rest), 2);
            const auto frame = Time(NextWord(rest));
            if (sheet.tracks.empty() || !index || !frame || !rest.empty()) return std::nullopt;
            CueSheet::Track& track = sheet.tracks.back();
            const int file = int(sheet.files.size()) - 1;
            // A track's first point must be INDEX 00 or 01, and each later point must be one
            // higher, e.g. 00, 01, 02.
            if (track.points.empty() ? *index > 1 : *index != track.points.back().index + 1)
                return std::nullopt;
            // Points of one file never go back.
            for (auto t = sheet.tracks.rbegin(); t != sheet.tracks.rend(); ++t) {
                if (t->points.empty()) continue;
                const CueSheet::Point& last = t->points.back();
                if (last.file == file && last.frame > *frame) return std::nullopt;
                break;
            }
            track.points.push_back({file, *frame, *index});
            ++lastFilePoints;
        } else if (Is(keyword, "PREGAP") || Is(keyword, "POSTGAP")) {
            const auto length = Time(NextWord(rest));
            if (sheet.tracks.empty() || !length || !rest.empty()) return std::nullopt;
            CueSheet::Track& track = sheet.tracks.back();
            // PREGAP must come before the track's first INDEX and POSTGAP after at least one. A
            // repeated line overwrites the earlier length.
            if (Is(keyword, "PREGAP")) {
                if (!track.points.empty()) return std::nullopt;
                track.pregap = *length;
            } else {
                if (track.points.empty()) return std::nullopt;
                track.postgap = *length;
            }
        }
        // Every other line (REM, CATALOG, TITLE, PERFORMER, FLAGS, ISRC, ...) says nothing
        // about where the sound lies.
    }
    // Tracks without points were already refused when the next TRACK came; here each track must
    // also have an INDEX 01.
    if (sheet.tracks.empty() || lastFilePoints == 0) return std::nullopt;
    for (const CueSheet::Track& t : sheet.tracks) {
        const bool hasStart = std::any_of(t.points.begin(), t.points.end(),
                                          [](const CueSheet::Point& p) { return p.index == 1; });
        if (!hasStart) return std::nullopt;
    }
    return sheet;
}

std::optional<DiscLayout> LayOutDisc(const CueSheet& sheet, const std::vector<std::uint64_t>& fileSizes) {
    // fileSizes must hold exactly one size per FILE entry of the sheet.
    if (sheet.tracks.empty() || fileSizes.size() != sheet.files.size()) return std::nullopt;
    // Every lsn and count is cast to int32 when stored, and lsn is checked against this limit
    // after each piece.
    constexpr std::int64_t kMaxSectors = std::numeric_limits<std::int32_t>::max() / 2;

    // Every point of the sheet in order, with the track it belongs to.
    struct At {
        std::size_t track;
        const CueSheet::Point* point;
    };
    // The points are kept in track order, which is also file order, because the parser only ever
    // appends to the last file.
    std::vector<At> points;
    for (std::size_t t = 0; t < sheet.tracks.size(); ++t)
        for (const CueSheet::Point& p : sheet.tracks[t].points) points.push_back({t, &p});

    DiscLayout layout;
    std::int64_t lsn = 0;
    std::vector<std::int64_t> starts(sheet.tracks.size(), -1);
    // A count of zero or less adds nothing. Each piece starts at the running lsn, so the pieces
    // abut with no gaps; file -1 marks silence.
    auto emit = [&](std::int64_t count, int file, std::int64_t offset, const CueSheet::Track& owner) {
        if (count <= 0) return;
        layout.pieces.push_back({std::int32_t(lsn), std::int32_t(count), file, offset, owner.sectorBytes,
                                 owner.audio});
        lsn += count;
    };
    std::size_t owner = 0;    // the track the data read next belongs to
    std::ptrdiff_t started = -1;  // the last track whose first point has been laid out
    std::size_t next = 0;     // the next point
    for (int file = 0; file < int(sheet.files.size()); ++file) {
        // Sizes are capped at 2^40 bytes, which keeps the offset arithmetic within int64.
        const std::int64_t size = std::int64_t(std::min<std::uint64_t>(fileSizes[std::size_t(file)], 1ull << 40));
        std::int64_t frame = 0, offset = 0;
        for (;;) {
            const bool more = next < points.size() && points[next].point->file == file;
            const CueSheet::Track& o = sheet.tracks[owner];
            // The stretch up to the next point (or the file's end) belongs to the current owner.
            const std::int64_t count = more ? points[next].point->frame - frame : (size - offset) / o.sectorBytes;
            // Rejects a point that lies behind the current frame or past the file's end.
            if (count < 0 || offset + count * o.sectorBytes > size) return std::nullopt;
            emit(count, file, offset, o);
            if (lsn > kMaxSectors) return std::nullopt;
            frame += count;
            offset += count * o.sectorBytes;
            if (!more) break;
            const At& at = points[next++];
            const CueSheet::Track& t = sheet.tracks[at.track];
            // Example: T1 has INDEX 01 at 0, and T2 has PREGAP 00:02:00 and INDEX 01 at 03:00:00,
            // in one file of 20000 sectors. The first piece is 13500 sectors for T1, then 150
            // silent sectors at 13500, so T2 starts at 13650. The remaining 6500 sectors belong to
            // T2, and the lead-out is 20150.
            if (std::ptrdiff_t(at.track) != started) {
                if (started >= 0) emit(sheet.tracks[std::size_t(started)].postgap, -1, 0, sheet.tracks[std::size_t(started)]);
                emit(t.pregap, -1, 0, t);
                started = std::ptrdiff_t(at.track);
            }
            // From INDEX 00 on, the data already uses the new track's sector size and type, even
            // though the track only starts at INDEX 01.
            owner = at.track;
            if (at.point->index == 1) starts[at.track] = lsn;
        }
    }
    // The last track that started gets its postgap at the very end of the disc.
    if (started >= 0) emit(sheet.tracks[std::size_t(started)].postgap, -1, 0, sheet.tracks[std::size_t(started)]);
    if (lsn > kMaxSectors) return std::nullopt;

    for (std::size_t t = 0; t < sheet.tracks.size(); ++t) {
        // Every track needs a start, and the starts must strictly rise in sheet order.
        if (starts[t] < 0) return std::nullopt;
        if (!layout.toc.tracks.empty() && starts[t] <= layout.toc.tracks.back().start) return std::nullopt;
        layout.toc.tracks.push_back({sheet.tracks[t].number, std::int32_t(starts[t]), sheet.tracks[t].audio});
    }
    // The lead-out must lie after the last start, and the last track number may not pass 99.
    if (lsn <= layout.toc.tracks.back().start || layout.toc.LastTrack() > 99) return std::nullopt;
    layout.toc.leadout = std::int32_t(lsn);
    return layout;
}

}  // namespace platform::cd
