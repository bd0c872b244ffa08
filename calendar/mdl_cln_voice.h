#pragma once
// The date announcer: the calendar's recorded voices for the greeting, the month, the day, the
// holiday or special day, the weekday and today's entries, played one after the other with the
// simple sound call, each to its end.

#include <array>
#include <cstdint>
#include <string>

namespace diarvo::mdlClnVoice {

inline constexpr std::int16_t kFullForm = -1;
inline constexpr std::int16_t kShortForm = 0;

inline constexpr int kGreetingVoice = 846;
inline constexpr int kLeadInVoice = 904;
inline constexpr int kNoteVoice = 905;
inline constexpr int kAnniversaryVoice = 907;
inline constexpr int kBirthdayVoice = 908;
inline constexpr int kJanuaryMondayVoice = 909;
inline constexpr int kVernalEquinoxVoice = 911;
inline constexpr int kAutumnalEquinoxVoice = 918;
inline constexpr int kOctoberMondayVoice = 919;

struct SpecialDayVoice {
    const char* key;  // month and day as four digits
    int voice;
};

// The program's folder and "/wav/", set by InitDateVoices.
extern std::string VoiceFolder;
extern std::array<int, 13> MonthVoices;               // index 1..12
extern std::array<int, 32> DayVoices;                 // index 1..31
extern std::array<int, 8> WeekdayVoices;              // plain set, index 1 = Sunday .. 7
extern std::array<int, 8> WeekdayEventVoices;         // events set
extern std::array<SpecialDayVoice, 16> SpecialDayVoices;

void InitDateVoices();

// VoiceFolder, the four digits of the number and ".wav".
std::string VoiceFile(int number);

// Speaks a date: full form (-1) the greeting, month, day, weekday and what today holds; short
// form (0) month and day only. Returns when the last voice has ended; never fails visibly.
void SpeakDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t weekday, std::int16_t form);

}  // namespace diarvo::mdlClnVoice
