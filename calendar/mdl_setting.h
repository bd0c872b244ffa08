#pragma once
// The schedule store: one section "yyyy/mm/dd" per date in "calen.ini" with the day's note
// ("Memo"), its mark colour ("Circle"), the birthday notice ("Birth") and the anniversary
// ("Kinenbi"). Every read goes to the file afresh; nothing is cached.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diarvo::mdlSetting {

enum ScheduleKind : std::int16_t { kMemo = 0, kCircle = 1, kBirth = 2, kKinenbi = 3 };

// The value of the kind's key in the section: the note as stored (see DecodeNote), or the
// mark and flag values with "-1" when absent or empty.
std::string GetScheduleValue(std::string_view section, std::int16_t kind);

// Half-width characters replaced by their full-width forms: ASCII letters, digits and signs,
// the space (an ideographic space) and half-width katakana, voiced and semi-voiced marks
// joined with the kana before them (ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ). Everything else unchanged.
std::string ToFullWidth(std::string_view utf8);

// A note as the file keeps it: each line break (CR LF, LF or CR) as the two characters "\n",
// which typed text never holds once it is full-width; and back again, with the line breaks as
// the text box writes them (CR LF) or as a label shows them (LF).
std::string EncodeNote(std::string_view text);
std::string DecodeNote(std::string_view stored, std::string_view lineBreak = "\n");

// True when every character of the text has a form in the file's code page.
bool FitsCodePage(std::string_view utf8);

// One date's entry as the dialog writes it. mark: 0..3, or nothing for no mark.
struct ScheduleEntry {
    std::string memo;  // as typed, not yet converted
    std::optional<int> mark;
    bool birth = false;
    bool kinenbi = false;
};

// Writes the entry into the section (keys that are not set are deleted; the section's header
// stays). False when the file cannot be written; nothing is changed then.
bool WriteScheduleEntry(std::string_view section, const ScheduleEntry& entry);

}  // namespace diarvo::mdlSetting
