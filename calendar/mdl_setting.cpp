/*
 * Reads and writes schedule entries in the settings file and prepares notes for it. A read maps a
 * kind to its key and fills an absent value with "" for the note or "-1" for the others. A write
 * converts the note to full width, escapes its line breaks and writes all four keys inside one
 * StoreBatch. The UTF-8 decoder and encoder here serve ToFullWidth, which works on code points.
 */
#include "calendar/mdl_setting.h"

#include "calendar/state.h"
#include "platform/store/encoding.h"
#include "platform/store/ini.h"
#include "platform/store/store_batch.h"

namespace diarvo::mdlSetting {

namespace {

// Passed as the size of every value read.
constexpr std::size_t kValueBuffer = 156;

// Any kind outside the four gives nullptr, and GetScheduleValue then returns an empty string.
const char* KeyOf(std::int16_t kind) {
    switch (kind) {
        case kMemo: return "Memo";
        case kCircle: return "Circle";
        case kBirth: return "Birth";
        case kKinenbi: return "Kinenbi";
        default: return nullptr;
    }
}

// UTF-8 to code points and back; a malformed byte stands for itself (U+FFFD would lose it).
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
        // 11110xxx gives 4. Any other lead byte, a sequence cut off by the end, or a trail byte
        // not of the form 10xxxxxx yields one U+FFFD, and decoding resumes one byte later. For
        // example, E3 81 82 gives ((3 << 6 | 1) << 6) | 2 = U+3042.
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + std::size_t(n) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((t & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

// Writes 1 to 4 bytes depending on the range, the reverse of Decode. For example, U+3000 is below
// 0x10000 and becomes E3 80 80.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Full-width forms of the half-width katakana and signs U+FF61..U+FF9F.
constexpr char16_t kKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// There is one entry per code point from U+FF61 to U+FF9F, 63 in all, so c - 0xFF61 always indexes
// the table.
static_assert(sizeof kKana / sizeof kKana[0] == 0xFF9F - 0xFF61 + 1);

constexpr char32_t kVoiced = 0xFF9E, kSemiVoiced = 0xFF9F;

bool TakesVoiced(char32_t c) { return (c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E) || c == 0xFF73; }
bool TakesSemiVoiced(char32_t c) { return c >= 0xFF8A && c <= 0xFF8E; }

}  // namespace

// For the mark and the flags an empty stored value counts as absent, so "Circle=" reads as "-1".
// The note is returned as stored, escapes included.
std::string GetScheduleValue(std::string_view section, std::int16_t kind) {
    const char* key = KeyOf(kind);
    if (!key) return "";
    const std::string_view def = kind == kMemo ? "" : "-1";
    const std::string value = platform::GetPrivateProfileString(section, key, def, kValueBuffer, IniFile());
    if (kind == kMemo) return value;
    return value.empty() ? "-1" : value;
}

std::string ToFullWidth(std::string_view utf8) {
    const std::u32string in = Decode(utf8);
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        const char32_t next = i + 1 < in.size() ? in[i + 1] : 0;
        // A space becomes U+3000, and U+0021..U+007E shift by a constant: '!' (0x21) goes to
        // U+FF01 and 'A' (0x41) to U+FF21.
        if (c == 0x20) {
            Append(out, 0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            Append(out, 0xFF01 + (c - 0x21));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            const char32_t full = kKana[c - 0xFF61];
            // The voiced form is taken as full + 1 and the semi-voiced as full + 2, with U+FF73
            // given its own voiced form. The mark is consumed with the kana by ++i. A mark after a
            // kana that cannot take it is converted on its own.
            if (next == kVoiced && TakesVoiced(c)) {
                Append(out, c == 0xFF73 ? char32_t(0x30F4) : full + 1);
                ++i;
            } else if (next == kSemiVoiced && TakesSemiVoiced(c)) {
                Append(out, full + 2);
                ++i;
            } else {
                Append(out, full);
            }
        } else if (c == 0xFFFD) {
            out += "\xEF\xBF\xBD";
        } else {
            Append(out, c);
        }
    }
    return out;
}

// A typed backslash is already full-width when WriteScheduleEntry calls this, so every "\n"
// produced here is a line break. For example, "a" CR LF "b" CR "c" becomes a\nb\nc.
std::string EncodeNote(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (text[i] == '\n') {
            out += "\\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A backslash not followed by n, including one at the very end, is copied unchanged.
std::string DecodeNote(std::string_view stored, std::string_view lineBreak) {
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
            out += lineBreak;
            ++i;
        } else {
            out.push_back(stored[i]);
        }
    }
    return out;
}

// True only when converting to the code page and back gives the same bytes; an empty string always
// fits.
bool FitsCodePage(std::string_view utf8) {
    return platform::Cp932ToUtf8(platform::Utf8ToCp932(utf8)) == utf8;
}

// The keys are written in the order Memo, Circle, Birth, Kinenbi. The first failing write returns
// before Commit, so the batch is never committed.
bool WriteScheduleEntry(std::string_view section, const ScheduleEntry& entry) {
    const auto file = IniFile();
    using platform::WritePrivateProfileString;
    // The four keys of a day are written together or not at all.
    platform::StoreBatch batch(file);
    std::optional<std::string> memo;
    // An empty note deletes the key; emptiness is tested on the raw text, before conversion.
    if (!entry.memo.empty()) memo = EncodeNote(ToFullWidth(entry.memo));
    if (!WritePrivateProfileString(section, "Memo", memo ? std::optional<std::string_view>(*memo) : std::nullopt, file))
        return false;
    std::optional<std::string> circle;
    // A mark outside 0..3 is treated as none and deletes the Circle key.
    if (entry.mark && *entry.mark >= 0 && *entry.mark <= 3) circle = std::to_string(*entry.mark);
    if (!WritePrivateProfileString(section, "Circle",
                                   circle ? std::optional<std::string_view>(*circle) : std::nullopt, file))
        return false;
    // A set flag is stored as "0", and an unset one deletes its key, which then reads back as
    // "-1".
    if (!WritePrivateProfileString(section, "Birth",
                                   entry.birth ? std::optional<std::string_view>("0") : std::nullopt, file))
        return false;
    if (!WritePrivateProfileString(section, "Kinenbi",
                                   entry.kinenbi ? std::optional<std::string_view>("0") : std::nullopt, file))
        return false;
    return batch.Commit();
}

}  // namespace diarvo::mdlSetting
